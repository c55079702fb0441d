#include "platform/environment.h"

#include <windows.h>

namespace lumo {

std::optional<std::wstring> ReadEnvironment(const std::wstring& name) {
  std::wstring value;
  for (;;) {
    // An empty value and a missing one both have the length 0. Only the last error differs.
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;

    const bool fitted = length == 0 || length < value.size();
    value.resize(length);
    if (fitted) return value;
  }
}

bool IsEnvironmentSet(const std::wstring& name) {
  return ReadEnvironment(name).has_value();
}

}  // namespace lumo
