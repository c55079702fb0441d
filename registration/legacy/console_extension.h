// The runtime's console extension for Firefox. Nothing depends on it, so its callers go on when it
// fails.
#pragma once

#include <optional>
#include <string>

namespace lumo {

// The "extensions" directory of the current Firefox, which is created when it is missing.
std::optional<std::wstring> GetFirefoxExtensionsDir();

// False when Firefox or the archive is missing, or an entry of the archive could not be written.
// Neither uses an extensions directory that is a junction or link.
bool InstallConsoleExtension(const std::wstring& home);
// False when the extension of the current Firefox could not all go at once.
bool RemoveConsoleExtension();

}  // namespace lumo
