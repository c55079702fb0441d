// The browser plug-ins of the installed runtimes, as the registry and the disk describe them. The
// searches and checks write what they find to the registration log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace lumo {

enum class VersionKind {
  kRuntime,  // any key counts
  kPlugin,   // only a version whose plug-in key and Web Start key are both valid
};

// The numerically greatest version, and the later key among equals. One that would not fit into
// `capacity` characters with its terminator is passed over.
std::optional<std::wstring> getLatestInstalledVersion(VersionKind kind,
                                                      RegView view = RegView::kDefault,
                                                      size_t capacity = RegKey::kTextCapacity);

// The home that the version's key names, whether or not it exists.
std::optional<std::wstring> getPluginHome(std::wstring_view version,
                                          RegView view = RegView::kDefault);

// False from 1.7 up to, but not including, 10.0: no plug-in was ever numbered so.
bool IsVersionKeyInRange(std::wstring_view version);

// False when the home is the one that this process works for and the version is not this build's:
// such a key was left behind by whatever was installed there before.
bool IsDeployHomeEntryValid(std::wstring_view version, std::wstring_view home);

bool WebStartExeExists(std::wstring_view directory);

bool IsPluginVersionKeyValid(std::wstring_view version, RegView view = RegView::kDefault);

// Below 1.7, this also points the key's "Home" at the runtime of the same version, if there is one.
bool IsWebStartVersionKeyValid(std::wstring_view version, RegView view = RegView::kDefault);

// The version's switch for Internet Explorer; 1 when it has none.
uint32_t GetUseLumo2IExplorer(std::wstring_view version);

}  // namespace lumo
