// The process's environment, as Windows keeps it rather than as the C runtime once copied it.
#pragma once

#include <optional>
#include <string>

namespace lumo {

// The variable's value, which may be empty; nothing when it isn't set.
std::optional<std::wstring> ReadEnvironment(const std::wstring& name);

bool IsEnvironmentSet(const std::wstring& name);

}  // namespace lumo
