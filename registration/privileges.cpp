#include "registration/privileges.h"

#include "common/registration_log.h"
#include "platform/tokens.h"

namespace lumo {

bool EnablePrivilege(const wchar_t* name, bool enable) {
  const auto token = OpenOwnToken(TOKEN_ADJUST_PRIVILEGES);
  if (!token) return LogResult(token.error(), L"   Open Proccess Token");
  const auto privilege = FindPrivilege(name);
  if (!privilege) return LogResult(privilege.error(), L"   LookupPrvilegeValue");
  const DWORD error = AdjustPrivilege(token->get(), *privilege, enable);
  return error == ERROR_SUCCESS || LogResult(error, L"   Adjust Token Privileges");
}

}  // namespace lumo
