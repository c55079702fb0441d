// Access tokens and their privileges.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/handles.h"
#include "platform/result.h"

namespace lumo {

Result<UniqueHandle> OpenOwnToken(DWORD access);

// A record of GetTokenInformation, together with the SIDs that it points to.
template <typename Record>
using TokenRecord = std::unique_ptr<Record, decltype(&LocalFree)>;

namespace detail {
HLOCAL QueryOwnToken(TOKEN_INFORMATION_CLASS kind);
}

// That record of the process's token; null when it cannot be read.
template <typename Record>
TokenRecord<Record> QueryOwnToken(TOKEN_INFORMATION_CLASS kind) {
  return {static_cast<Record*>(detail::QueryOwnToken(kind)), LocalFree};
}

Result<LUID> FindPrivilege(const wchar_t* name);

// Gives the Win32 error, which is ERROR_NOT_ALL_ASSIGNED when the token lacks the privilege.
DWORD AdjustPrivilege(HANDLE token, LUID privilege, bool enable);

}  // namespace lumo
