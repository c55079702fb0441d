// Whether a downloaded installer may be run.
#pragma once

#include <windows.h>

#include <string>

namespace lumo {

// True at once for a good signature of one of the runtime's makers. About any other signature the
// user is asked. An installer that is unsigned, or was altered after signing, is refused with a
// message box, unless IsUnsignedInstallerAllowed. The warning names `url`, where the file came
// from.
bool VerifyInstallerTrust(const std::wstring& path, const std::wstring& url, HWND owner,
                          const std::wstring& displayName);

// Whether the machine's toolkit settings or the environment waive the signature.
bool IsUnsignedInstallerAllowed();

}  // namespace lumo
