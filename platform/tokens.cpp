#include "platform/tokens.h"

namespace lumo {

Result<UniqueHandle> OpenOwnToken(DWORD access) {
  UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), access, token.put())) return Failure{GetLastError()};
  return token;
}

HLOCAL detail::QueryOwnToken(TOKEN_INFORMATION_CLASS kind) {
  const auto token = OpenOwnToken(TOKEN_QUERY);
  DWORD size = 0;
  if (!token || GetTokenInformation(token->get(), kind, nullptr, 0, &size) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return nullptr;
  }
  LocalMemory<HLOCAL> record(LocalAlloc(LPTR, size));
  if (!record || !GetTokenInformation(token->get(), kind, record.get(), size, &size)) {
    return nullptr;
  }
  return record.release();
}

Result<LUID> FindPrivilege(const wchar_t* name) {
  LUID privilege{};
  if (!LookupPrivilegeValueW(nullptr, name, &privilege)) return Failure{GetLastError()};
  return privilege;
}

DWORD AdjustPrivilege(HANDLE token, LUID privilege, bool enable) {
  TOKEN_PRIVILEGES change{1, {{privilege, enable ? DWORD{SE_PRIVILEGE_ENABLED} : 0}}};
  // The call succeeds even when it changes nothing. The last error tells the truth.
  SetLastError(ERROR_SUCCESS);
  AdjustTokenPrivileges(token, FALSE, &change, 0, nullptr, nullptr);
  return GetLastError();
}

}  // namespace lumo
