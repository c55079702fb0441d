// The browsers that take plug-ins from a folder of their own.
#pragma once

#include <optional>
#include <string>

namespace lumo {

enum class LegacyBrowser { kNetscape6 = 0, kMozillaSuite = 1, kFirefox = 2 };

// Nothing when the browser is not installed, or its current version is too old for the plug-in.
std::optional<std::wstring> GetBrowserInstallDir(LegacyBrowser browser);

// With a trailing backslash, whether or not it exists.
std::optional<std::wstring> GetPluginsFolder(LegacyBrowser browser);

}  // namespace lumo
