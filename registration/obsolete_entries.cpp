#include "registration/obsolete_entries.h"

#include <algorithm>

#include "common/registration_log.h"
#include "common/registry_names.h"
#include "common/static_version_classes.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "registration/old_toolkits.h"
#include "runtime/plugin_versions.h"

namespace lumo {
namespace {

constexpr wchar_t kGxKey[] = L"SOFTWARE\\Velmor\\LumoGX";
constexpr wchar_t kAddOnSettingsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Settings\\";
constexpr wchar_t kSelectorAddOn[] = L"{761497BB-D6F0-462C-B6EB-D4DAF1D92D43}";
constexpr wchar_t kNewSelectorAddOn[] = L"{DBC80044-A445-435b-BC74-9C25C1C588A9}";

using VersionCheck = bool (*)(std::wstring_view version, RegView view);

bool DeleteInvalidVersions(const wchar_t* path, VersionCheck isValid, const wchar_t* whenLost) {
  RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, path, kReadWrite);
  if (!key) return true;
  do {
    const SubkeyList versions = key.Subkeys();
    const auto invalid = std::ranges::find_if_not(
        versions, [&](const std::wstring& version) { return isValid(version, RegView::kDefault); });
    if (invalid == versions.end()) return true;

    if (const LSTATUS error = key.DeleteSubkey(*invalid); error != ERROR_SUCCESS) {
      WriteDeployRegLog(Concat(error == ERROR_ACCESS_DENIED ? L"access denied" : L"runtime error",
                               L" when deleting key", *invalid));
      return false;
    }
    key = RegKey::Open(HKEY_LOCAL_MACHINE, path, kReadWrite);
  } while (key);
  WriteDeployRegLog(whenLost);
  return false;
}

// A key that does not open has nothing to clean.
bool DeleteLeftoverValue(const RegKey& key, const wchar_t* name, std::wstring_view failureLabel) {
  if (!key) return true;
  const LSTATUS deletion = key.DeleteValue(name);
  return IsGone(deletion) || LogResult(deletion, failureLabel);
}

}  // namespace

void CleanupObsoleteEntries(CommandBuffer* commands) {
  CleanupRegistryEntries();
  DeleteFirefoxDTDlls(commands, {0, 0, 0});
  DeleteOldDTDlls(commands);
}

bool CleanupRegistryEntries() {
  LogOkFail(CleanupBogusRegKeys(), L"Cleanup bogus RegKeys in Lumo Plugin-in and Web Start");
  LogOkFail(cleanupLumoGXDisabledEntry(), L"Cleanup bogus LumoGX disabled entry");
  LogOkFail(cleanupSSVDisabledEntry(kSelectorAddOn), L"Cleanup SSV disabled entry");
  LogOkFail(cleanupSSVDisabledEntry(kNewSelectorAddOn), L"Cleanup new SSV disabled entry");
  LogOkFail(DeleteUserClsidKey(kLegacyDynamicClsid), L"Cleanup HKCU dynamic clsid");
  return LogOkFail(DeleteUserClsidKey(kDynamicClsid), L"Cleanup HKCU new dynamic clsid");
}

bool CleanupBogusRegKeys() {
  return DeleteInvalidVersions(kPluginsKey, IsPluginVersionKeyValid,
                               L"Error open Lumo Plug-in key") &&
         DeleteInvalidVersions(kWebStartsKey, IsWebStartVersionKeyValid,
                               L"Error open Lumo Web Start key");
}

bool cleanupLumoGXDisabledEntry() {
  return DeleteLeftoverValue(RegKey::Open(HKEY_LOCAL_MACHINE, kGxKey, kReadWrite), L"Disabled",
                             L"cleanupLumoGXDisabledEntry error");
}

bool cleanupSSVDisabledEntry(const std::wstring& clsid) {
  const RegKey key = RegKey::Open(HKEY_CURRENT_USER, kAddOnSettingsKey + clsid, kReadWrite);
  bool ok = true;
  for (const wchar_t* name : {L"Flags", L"Version"}) {
    ok &= DeleteLeftoverValue(key, name,
                              Concat(L"cleanupSSVDisabledEntry error ", clsid, L" ", name));
  }
  return ok;
}

}  // namespace lumo
