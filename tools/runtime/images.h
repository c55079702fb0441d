// The stand-in program and libraries as bytes. Whatever links them can lay a runtime down without
// another file beside it, as a downloaded installer must.
#pragma once

#include <string_view>

namespace lumo::standin {

std::string_view ProgramImage();
std::string_view LibraryImage();
std::string_view CoreLibraryImage();  // dplcore.dll

}  // namespace lumo::standin
