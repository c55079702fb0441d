#include "registration/user_cleanup.h"

#include <shlwapi.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "common/desktop_user.h"
#include "common/known_folders.h"
#include "common/registration_log.h"
#include "common/system_checks.h"
#include "platform/registry.h"
#include "platform/scope_exit.h"
#include "registration/static_version_removal.h"

namespace lumo {
namespace {

// What action(root of the account's registry) gives; nothing when that registry is out of reach.
std::optional<bool> WithUserHive(Account account, bool (*action)(HKEY root)) {
  if (account == Account::kInstaller || !IsLocalSystem()) return action(HKEY_CURRENT_USER);

  const UniqueHandle token = GetDesktopUserToken();
  if (!token || !ImpersonateLoggedOnUser(token.get())) return std::nullopt;
  const ScopeExit revert([] { RevertToSelf(); });
  // HKEY_CURRENT_USER stays that of the process, whomever the thread impersonates.
  Owned<HKEY, RegCloseKey> root;
  if (RegOpenCurrentUser(KEY_READ, root.put()) != ERROR_SUCCESS) return std::nullopt;
  return action(root.get());
}

bool DeleteLumoSoftKey(HKEY root) {
  const RegKey software = RegKey::Open(root, L"Software", kReadWrite);
  if (!software) return true;
  const LSTATUS deletion = software.DeleteTree(L"LumoSoft");
  return IsGone(deletion) || LogResult(deletion, L"CleanupCommonLumoSoftKey error");
}

bool DeletePluginClasses(HKEY root) {
  RegKey classes = RegKey::Open(root, L"Software\\Classes", kReadWrite);
  if (!classes) return false;
  DeleteLumoPluginKeys(std::move(classes));
  return true;
}

}  // namespace

bool CleanupCommonLumoSoftKey(Account account) {
  return WithUserHive(account, DeleteLumoSoftKey).value_or(true);
}

bool CleanupUserPluginClassKeys() {
  return DeletePluginClasses(HKEY_LOCAL_MACHINE) &&
         WithUserHive(Account::kDesktopUser, DeletePluginClasses).value_or(false);
}

bool CleanupUserDeploymentFolders() {
  for (const auto findFolder : {GetAppDataPath, GetLocalAppDataLowPath}) {
    if (const auto folder = findFolder()) RemoveEmptyDeploymentFolders(*folder);
  }
  return true;
}

void RemoveEmptyDeploymentFolders(const std::wstring& base) {
  constexpr const wchar_t* kFolders[] = {L"\\Talvane\\Lumo\\Deployment", L"\\Talvane\\Lumo",
                                         L"\\Talvane"};
  // The user may have put a link in the place of any of them, to a folder that isn't theirs.
  const auto isLink = [&](const wchar_t* folder) {
    const DWORD attributes = GetFileAttributesW((base + folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  };
  if (std::ranges::any_of(kFolders, isLink)) return;
  if (!PathIsDirectoryEmptyW((base + kFolders[0]).c_str())) return;
  for (const wchar_t* folder : kFolders) RemoveDirectoryW((base + folder).c_str());
}

}  // namespace lumo
