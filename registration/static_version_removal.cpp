#include "registration/static_version_removal.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/file_checks.h"
#include "common/registration_log.h"
#include "common/static_version_classes.h"
#include "platform/guard.h"
#include "platform/paths.h"
#include "platform/scope_exit.h"
#include "platform/text.h"
#include "platform/text_buffer.h"
#include "registration/file_paths.h"
#include "registration/privileges.h"

namespace lumo {
namespace {

constexpr wchar_t kProfileListKey[] =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr wchar_t kHiveFile[] =
    L"\\Local Settings\\Application Data\\Microsoft\\Windows\\UsrClass.dat";
constexpr size_t kMaxProfilePathBytes = 2048;

bool IsRedirectedClass(std::wstring_view clsid) {
  if (Contains(clsid, kStaticClsidPrefix)) {
    return !EqualsNoCase(clsid, kToolkitClsid) && !EqualsNoCase(clsid, kOldToolkitClsid);
  }
  return EqualsNoCase(clsid, kFixedStaticClsid) || EqualsNoCase(clsid, kLegacyDynamicClsid);
}

void DeleteSubkeysIf(const RegKey& key, bool (*isDoomed)(std::wstring_view name)) {
  for (const std::wstring& name : key.Subkeys()) {
    if (isDoomed(name)) key.DeleteTree(name);
  }
}

RegKey OpenClsids(HKEY root, const std::wstring& classes) {
  return RegKey::Open(root, classes).OpenSubkey(L"CLSID", kReadWrite);
}

void CleanLoadedHives() {
  WriteDeployRegLog(L" Remove Keys for current active user other than one we're loggin in");
  for (const std::wstring& user : RegKey::Open(HKEY_USERS, L"").Subkeys()) {
    RegKey clsids = OpenClsids(HKEY_USERS, user + L"\\Software\\Classes");
    WriteDeployRegLog(
        (clsids ? L"   Remove from user:" : L"   Failed to open CLSID keys in user:") + user);
    DeleteStaticVersionClsids(std::move(clsids));
  }
}

std::wstring OwnUserName() {
  wchar_t name[RegKey::kTextCapacity] = {};
  DWORD capacity = std::size(name);
  return GetUserNameW(name, &capacity) ? name : L"";
}

std::optional<std::wstring> ReadProfilePath(const std::wstring& profile) {
  const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, Concat(kProfileListKey, L"\\", profile));
  if (!key) {
    LogResult(key.error(), L"   Open Profile Key");
    return std::nullopt;
  }
  const auto path = key.ReadAsText(L"ProfileImagePath", kMaxProfilePathBytes);
  if (!path) {
    LogResult(path.error(), L"   Query Value ProfileImagePath");
    return std::nullopt;
  }
  return QueryText(kLongPathCapacity, [&](wchar_t* buffer, DWORD capacity) {
    const DWORD size = ExpandEnvironmentStringsW(path->c_str(), buffer, capacity);
    return size == 0 ? 0 : size - 1;  // this one counts the terminator
  });
}

std::vector<std::wstring> ListOtherUsersHives() {
  const RegKey profileList = RegKey::Open(HKEY_LOCAL_MACHINE, kProfileListKey);
  if (!LogResult(profileList.error(), L"   Open ProfilePath key")) return {};

  const std::wstring ownName = OwnUserName();
  const SubkeyList profiles = profileList.Subkeys();
  std::vector<std::wstring> hives;
  for (const std::wstring& profile : profiles) {
    const auto path = ReadProfilePath(profile);
    if (!path || !PathNotEndingInName(*path, ownName)) continue;
    std::wstring hive = FileExists(*path) ? *path : *path + kHiveFile;
    if (hive.size() < kLongPathCapacity) hives.push_back(std::move(hive));
  }
  if (profiles.error != ERROR_SUCCESS) LogResult(profiles.error, L"Enumerate Profile Keys");
  return hives;
}

// Whether the hive could be loaded. One whose user is logged on cannot, and needn't.
bool CleanHiveFile(const std::wstring& hive, const std::wstring& mountName) {
  const bool canBackUp = EnablePrivilege(SE_BACKUP_NAME, true);
  const bool canRestore = canBackUp && EnablePrivilege(SE_RESTORE_NAME, true);
  const ScopeExit disable([&] {
    Guarded([&] {
      if (canBackUp) EnablePrivilege(SE_BACKUP_NAME, false);
      if (canRestore) EnablePrivilege(SE_RESTORE_NAME, false);
    });
  });
  if (!canRestore) {
    WriteDeployRegLog(L"   failed to set Privileges");
    return false;
  }

  // RegLoadKeyW would create a missing file.
  if (!FileExists(hive)) return false;
  if (RegLoadKeyW(HKEY_USERS, mountName.c_str(), hive.c_str()) != ERROR_SUCCESS) return false;
  const ScopeExit unload([&] { RegUnLoadKeyW(HKEY_USERS, mountName.c_str()); });

  if (RegKey clsids = OpenClsids(HKEY_USERS, mountName)) {
    WriteDeployRegLog(L"remove key from ");
    WriteDeployRegLog(hive);
    DeleteStaticVersionClsids(std::move(clsids));
  }
  return true;
}

void CleanOtherProfiles() {
  WriteDeployRegLog(L" Remove Static Version Redirect Keys for other users");
  int loaded = 0;
  for (const std::wstring& hive : ListOtherUsersHives()) {
    if (CleanHiveFile(hive, Format(L"User%d", loaded))) ++loaded;
  }
}

}  // namespace

bool RemoveStaticVersionRedirectKeys() {
  CleanLoadedHives();
  CleanOtherProfiles();
  if (RegKey clsids = OpenClsids(HKEY_LOCAL_MACHINE, L"Software\\Classes")) {
    DeleteStaticVersionClsids(std::move(clsids));
    DeleteLumoPluginKeys(RegKey::Open(HKEY_CURRENT_USER, L"Software\\Classes", kReadWrite));
  }
  return true;
}

void DeleteStaticVersionClsids(RegKey clsids) {
  DeleteSubkeysIf(clsids, IsRedirectedClass);
}

void DeleteLumoPluginKeys(RegKey classes) {
  DeleteSubkeysIf(classes, [](std::wstring_view name) { return name.starts_with(L"LumoPlugin"); });
}

}  // namespace lumo
