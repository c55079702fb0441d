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

// What the action gives while the thread impersonates the desktop user. Nothing when there is no
// such user to be.
template <typename Action>
std::optional<bool> AsDesktopUser(const Action& action) {
  const UniqueHandle token = GetDesktopUserToken();
  if (!token || !ImpersonateLoggedOnUser(token.get())) return std::nullopt;
  const ScopeExit revert([] { RevertToSelf(); });
  return action();
}

// What action(root of the account's registry) gives; nothing when that registry is out of reach.
std::optional<bool> WithUserHive(Account account, bool (*action)(HKEY root)) {
  if (account == Account::kInstaller || !IsLocalSystem()) return action(HKEY_CURRENT_USER);
  return AsDesktopUser([action]() -> std::optional<bool> {
    // HKEY_CURRENT_USER stays that of the process, whomever the thread impersonates.
    Owned<HKEY, RegCloseKey> root;
    if (RegOpenCurrentUser(KEY_READ, root.put()) != ERROR_SUCCESS) return std::nullopt;
    return action(root.get());
  });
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
  // LocalLow is looked up with the desktop user's token. The roaming folder is the one of whom the
  // thread is, so it is looked up as that user: as LocalSystem it would be LocalSystem's own.
  const auto low = GetLocalAppDataLowPath();
  const auto removeFolders = [&low] {
    if (const auto roaming = GetAppDataPath()) RemoveEmptyDeploymentFolders(*roaming);
    if (low) RemoveEmptyDeploymentFolders(*low);
    return true;
  };
  // Any process of the user's may put a link below these folders at any moment, even between a
  // check and a removal. As that user, a removal reaches only what the user could remove anyway.
  if (IsLocalSystem()) {
    AsDesktopUser(removeFolders);
  } else {
    removeFolders();
  }
  return true;
}

void RemoveEmptyDeploymentFolders(const std::wstring& base) {
  const std::wstring folders[] = {base + L"\\Talvane\\Lumo\\Deployment", base + L"\\Talvane\\Lumo",
                                  base + L"\\Talvane"};
  // The user may have put a link in the place of any of them, or of the base itself, to a folder
  // that isn't theirs.
  const auto isLink = [](const std::wstring& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  };
  if (isLink(base) || std::ranges::any_of(folders, isLink)) return;
  if (!PathIsDirectoryEmptyW(folders[0].c_str())) return;
  for (const std::wstring& folder : folders) RemoveDirectoryW(folder.c_str());
}

}  // namespace lumo
