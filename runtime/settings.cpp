#include "runtime/settings.h"

#include "common/registry_names.h"
#include "platform/registry.h"

namespace lumo {
namespace {

constexpr wchar_t kUpdatePolicyKey[] = L"SOFTWARE\\Velmor\\Lumo Update\\Policy";
constexpr wchar_t kEnableAutoUpdateCheck[] = L"EnableAutoUpdateCheck";
constexpr size_t kMaxPolicyBytes = 512;
constexpr size_t kMaxPathValueBytes = 260;

Result<RegValue> ReadUpdatePolicy() {
  return RegKey::Open(HKEY_CURRENT_USER, kUpdatePolicyKey, KEY_QUERY_VALUE)
      .ReadValue(kEnableAutoUpdateCheck, kMaxPolicyBytes);
}

}  // namespace

std::wstring GetWebStartVersion() {
  return RegKey::Open(HKEY_LOCAL_MACHINE, kWebStartsKey, KEY_QUERY_VALUE)
      .ReadSz(kCurrentVersion)
      .value_or(L"");
}

bool IsNewPluginEnabledForWebStart() {
  const std::wstring version = GetWebStartVersion();
  if (version.empty()) return false;
  const RegKey plugin = RegKey::Open(HKEY_LOCAL_MACHINE, PluginKey(version), KEY_QUERY_VALUE);
  return plugin.ReadAsDword(kUseNewLumoPlugin).value_or(0) == 1;
}

bool IsAutoUpdateCheckAllowed() {
  return !ReadUpdatePolicy();
}

bool ClearAutoUpdateCheckPolicy() {
  const RegKey key = RegKey::Open(HKEY_CURRENT_USER, kUpdatePolicyKey, KEY_SET_VALUE);
  // A key that may not be written is no failure when it holds no policy.
  return IsGone(key.DeleteValue(kEnableAutoUpdateCheck)) ||
         ReadUpdatePolicy().error() == ERROR_FILE_NOT_FOUND;
}

// A setting of another type counts as absent: a "1" written as text would otherwise read as 49.
int32_t ReadRegistryDword(HKEY root, const std::wstring& subkey, const std::wstring& name) {
  return static_cast<int32_t>(RegKey::Open(root, subkey).ReadDword(name).value_or(0xFFFFFFFF));
}

std::optional<std::wstring> ReadRegistryPathValue(const std::wstring& subkey) {
  const auto path =
      RegKey::Open(HKEY_LOCAL_MACHINE, subkey).ReadAsText(L"Path", kMaxPathValueBytes);
  if (!path) return std::nullopt;
  return path->substr(0, kMaxPathValueBytes / sizeof(wchar_t) - 1);
}

}  // namespace lumo
