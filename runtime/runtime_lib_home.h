// Which installed runtime lends the plug-in its dialog and its control panel.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace lumo {

// The home of the last runtime, in the registry's order, that has a "RuntimeLib".
std::optional<std::wstring> FindRuntimeLibHome();
// The same, or the empty text.
std::wstring GetRuntimeLibHome();

// The home of that plug-in version when it is on disk, else GetRuntimeLibHome.
std::wstring GetPluginHomeByVersion(std::wstring_view version, PathForm form);

}  // namespace lumo
