// The runtime that this process works for: the one whose dplcore.dll it has loaded.
#pragma once

#include <string>
#include <string_view>

namespace lumo {

// That library's directory, in its long form; empty when it isn't loaded.
std::wstring GetDeployBin();

// The home above a runtime's bin directory. A text too short to end in "\bin" stays as it is.
std::wstring HomeOfBin(std::wstring_view bin);

}  // namespace lumo
