#pragma once

#include <windows.h>

#include <string>

namespace lumo {

// Shows the signer's certificate in Windows' own viewer, where there is one, and returns when that
// is closed. False when the file has no signer.
bool ShowInstallerCertificate(const std::wstring& path, HWND owner);

}  // namespace lumo
