// What the tests of the registration steps share.
#pragma once

#include <algorithm>
#include <string>

#include "platform/registry.h"
#include "tests/support/machine.h"

namespace lumo {

inline constexpr wchar_t kAbsent[] = L"(absent)";

inline bool HasKey(const std::wstring& key) {
  return static_cast<bool>(RegKey::Open(HKEY_LOCAL_MACHINE, key));
}

inline std::wstring TextAt(const std::wstring& key, const std::wstring& name = L"") {
  return RegKey::Open(HKEY_LOCAL_MACHINE, key).ReadString(name).value_or(kAbsent);
}

// Whether the log has gained that line since it was last looked at.
inline bool Logged(const std::string& line) {
  return std::ranges::count(TakeRegistrationLog(), line) > 0;
}

// In place of RegSetValueExW: refuses the value of that name, and passes the others on.
template <const wchar_t* kName>
LSTATUS WINAPI RefuseValue(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data,
                           DWORD size) {
  if (lstrcmpW(name, kName) == 0) return ERROR_ACCESS_DENIED;
  return RegSetKeyValueW(key, nullptr, name, type, data, size);
}

}  // namespace lumo
