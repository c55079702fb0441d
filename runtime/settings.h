// Single settings of the machine and the user, read afresh at every call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace lumo {

// The value's bytes as a number, whatever its type; -1 when it is missing or longer than four.
int32_t ReadRegistryDword(HKEY root, const std::wstring& subkey, const std::wstring& name);

}  // namespace lumo
