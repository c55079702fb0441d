#include "runtime/deployment_properties.h"

#include "common/file_checks.h"
#include "common/product.h"
#include "common/registry_names.h"
#include "common/system_checks.h"
#include "platform/environment.h"
#include "platform/text.h"
#include "platform/text_buffer.h"

namespace lumo {
namespace {

constexpr wchar_t kUserStoreKey[] = L"SOFTWARE\\Velmor\\DeploymentProperties";
constexpr wchar_t kPendingStoreKey[] = L"SOFTWARE\\Velmor\\DeploymentProperties\\pending";
constexpr size_t kMaxOverrideLength = 2047;

using Property = std::optional<std::wstring>;

// An override that is too long still hides the stored value.
Property ReadWithOverride(const std::wstring& name, Property (*readStored)(const std::wstring&)) {
  Property value = ReadEnvironment(name);
  if (!value) return readStored(name);
  if (value->size() > kMaxOverrideLength) return std::nullopt;
  return value;
}

// The runtime orders the two timestamps as text, so "9" is newer than "15".
std::optional<RegValue> ReadPrevailingMachineValue(const RegKey& user, const std::wstring& name) {
  const auto userTime = user.ReadAsText(kModifiedTimestamp, kMaxValueBytes);
  if (!userTime) return std::nullopt;
  const RegKey machine = RegKey::Open(HKEY_LOCAL_MACHINE, kMachinePropertiesKey);
  const auto machineTime = machine.ReadAsText(kModifiedTimestamp, kMaxValueBytes);
  if (!machineTime || *machineTime < *userTime) return std::nullopt;
  return machine.ReadValue(name, kMaxValueBytes);
}

// The user's timestamp stays as it is: only the runtime renews it.
void CopyToUser(const std::wstring& name, const RegValue& value) {
  const RegKey user = RegKey::Open(HKEY_CURRENT_USER, kUserStoreKey, KEY_WRITE);
  if (user.WriteValue(name, {REG_SZ, value.bytes}) == ERROR_SUCCESS) {
    WritePendingProperty(name, value.AsText());
  }
}

Property ReadSynchronised(const std::wstring& name) {
  const RegKey user = RegKey::Open(HKEY_CURRENT_USER, kUserStoreKey);
  Property userValue = user.ReadAsText(name, kMaxValueBytes);
  if (!userValue) return std::nullopt;

  const auto machineValue = ReadPrevailingMachineValue(user, name);
  if (!machineValue) return userValue;
  if (!IsLowIntegrity()) CopyToUser(name, *machineValue);
  return machineValue->AsText();
}

Property ReadPending(const std::wstring& name) {
  return RegKey::Open(HKEY_CURRENT_USER, kPendingStoreKey).ReadAsText(name, kMaxValueBytes);
}

std::wstring ForThisBuild(std::wstring_view baseName) {
  return Concat(baseName, L".", kPluginVersion);
}

}  // namespace

std::optional<std::wstring> ReadDeploymentProperty(const std::wstring& name) {
  return ReadWithOverride(name, ReadSynchronised);
}

std::optional<std::wstring> ReadPendingProperty(const std::wstring& name) {
  return ReadWithOverride(name, ReadPending);
}

// A key that is there already may grant writing without granting full access.
bool WritePendingProperty(const std::wstring& name, const std::wstring& value) {
  CreatePendingPropertiesKey();
  const RegKey pending = RegKey::Open(HKEY_CURRENT_USER, kPendingStoreKey, KEY_WRITE);
  return pending.WriteString(name, value) == ERROR_SUCCESS;
}

RegKey CreatePendingPropertiesKey() {
  return RegKey::Create(HKEY_CURRENT_USER, kPendingStoreKey, KEY_ALL_ACCESS);
}

std::wstring GetExpirationDecisionName() {
  return ForThisBuild(L"deployment.expiration.decision");
}

std::wstring GetExpirationSuppressionName() {
  return ForThisBuild(L"deployment.expiration.decision.suppression");
}

std::wstring GetExpirationTimestampName() {
  return ForThisBuild(L"deployment.expiration.decision.timestamp");
}

std::wstring GetExpirationTtlName() {
  return ForThisBuild(L"deployment.expiration.decision.ttl");
}

bool HasDeploymentRuleSet() {
  // Not WindowsDirectory, which on a terminal server may be a folder of the user's own.
  const auto windows = QueryText(MAX_PATH, GetSystemWindowsDirectoryW);
  return windows &&
         FileExists(Format(L"%s\\Velmor\\Lumo\\Deployment\\%s", *windows, L"SiteRuleBundle.jar"));
}

}  // namespace lumo
