#include "registration/web_switch.h"

#include "common/registration_log.h"
#include "common/registry_names.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "registration/registry_edits.h"
#include "runtime/clock.h"

namespace lumo {
namespace {

constexpr wchar_t kSwitch[] = L"WebDeployLumo";
constexpr wchar_t kDisabled[] = L"disabled";
constexpr size_t kSwitchCapacity = 1024;

void Store(const wchar_t* name, const std::wstring& text, std::wstring_view label) {
  LogResult(CreateKeyNameValuePair(HKEY_LOCAL_MACHINE, kMachinePropertiesKey, name, text.c_str()),
            label);
}

void StoreTimestamp(int64_t milliseconds) {
  Store(kModifiedTimestamp, Format(L"%I64d", milliseconds),
        L"   Create HKLM WebDeployLumo last modified");
}

bool DeleteSwitch() {
  const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, kMachinePropertiesKey, kReadWrite);
  if (key.error() == ERROR_FILE_NOT_FOUND) {
    WriteDeployRegLog(L" setSystemWebLumoEnabled: OK regkey does not exists");
    return true;
  }
  if (!LogResult(key.error(), L" setSystemWebLumoEnabled: open LumoDeploy subkey")) return false;
  const LSTATUS deletion = key.DeleteValue(kSwitch);
  return LogResult(IsGone(deletion) ? ERROR_SUCCESS : deletion,
                   L" setSystemWebLumoEnabled: delete WebDeployLumo");
}

}  // namespace

bool isSystemWebLumoDisabled() {
  const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, kMachinePropertiesKey);
  if (!key) {
    WriteDeployRegLog(Concat(L" Cannot open registry key ", kMachinePropertiesKey));
    return false;
  }
  const auto value = key.ReadString(kSwitch, kSwitchCapacity);
  if (value) WriteDeployRegLog(L" WebLumo value: " + *value);
  const bool disabled = value && *value == kDisabled;
  WriteDeployRegLog(disabled ? L" System WebLumo DISABLED" : L" System WebLumo ENABLED");
  return disabled;
}

void setSystemWebLumoDisabled() {
  Store(kSwitch, kDisabled, L"   Create HKLM WebDeployLumo disabled");
  StoreTimestamp(CurrentTimeMillis());
  Store(kWebLumoEnabled, L"false", L"   Create HKLM weblumoswitch status disabled");
}

void setSystemWebLumoEnabled() {
  const int64_t now = CurrentTimeMillis();
  if (!DeleteSwitch()) return;
  StoreTimestamp(now);
  Store(kWebLumoEnabled, L"true", L"   Create HKLM weblumoswitch status enabled");
}

}  // namespace lumo
