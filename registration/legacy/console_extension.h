// The runtime's console extension for Firefox. Nothing depends on it, so failures are silent.
#pragma once

#include <optional>
#include <string>

namespace lumo {

// The "extensions" directory of the current Firefox, which is created when it is missing.
std::optional<std::wstring> GetFirefoxExtensionsDir();

void InstallConsoleExtension(const std::wstring& home);
void RemoveConsoleExtension();

}  // namespace lumo
