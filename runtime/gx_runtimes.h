#pragma once

#include <string>
#include <string_view>

namespace lumo {

// The greatest separately installed GX runtime that matches the pattern, in text order; empty when
// there is none. While FORCED_GX_ROOT is set, the answer is always "2.0+".
std::wstring GetInstalledLumoGxVersion(std::wstring_view pattern);

}  // namespace lumo
