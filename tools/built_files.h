#pragma once

#include <string>
#include <string_view>

#include "common/modules.h"
#include "platform/text.h"

namespace lumo {

// The path of something that the build put beside the running program.
inline std::wstring BuiltFile(std::wstring_view name) {
  return Concat(GetModuleDirectory(nullptr, PathForm::kLong).value(), L"\\", name);
}

}  // namespace lumo
