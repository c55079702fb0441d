// Loading Windows' own libraries, and finding where a loaded module lives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/library.h"
#include "platform/paths.h"

namespace lumo {

// Loads by full path, so that no file of that name elsewhere on the search path can stand in.
Library LoadLibraryFromSystemDir(std::wstring_view name);

// The directory of a loaded module, with no trailing backslash unless it is a drive's root. A null
// name stands for the process's executable.
std::optional<std::wstring> GetModuleDirectory(const wchar_t* moduleName, PathForm form);

}  // namespace lumo
