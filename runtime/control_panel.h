// The runtime's control panel, run without a window.
#pragma once

#include <optional>
#include <string_view>

namespace lumo {

// Has the control panel store one of the user's deployment properties, and waits for it. True when
// it has run, however it ended.
bool WriteUserPropertyViaControlPanel(std::wstring_view name,
                                      std::optional<std::wstring_view> value);

}  // namespace lumo
