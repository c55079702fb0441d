// Which arguments are secure for a launched application's VM: those of the built-in rules, and the
// properties that "deployment.lumows.secure.properties" names when it is first needed.
#pragma once

#include <string_view>

namespace lumo {

bool IsSecureVmArgument(std::wstring_view argument);
bool IsSecureProperty(std::wstring_view name, std::wstring_view value);

}  // namespace lumo
