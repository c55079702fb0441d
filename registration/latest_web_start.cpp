#include "registration/latest_web_start.h"

#include "common/dotted_version.h"
#include "common/homes.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "runtime/plugin_versions.h"

namespace lumo {
namespace {

constexpr wchar_t kCapsKey[] = L"SOFTWARE\\Velmor\\Lumo Web Start Caps";

void LogOpenFailure(std::wstring_view key) {
  WriteDeployRegLog(Concat(L"   failed to open ", key));
}

void LogReadFailure(std::wstring_view key, std::wstring_view value) {
  WriteDeployRegLog(Concat(L"   failed to read ", key, L"\\", value));
}

}  // namespace

std::wstring GetLatestLumowsVersion(RegView view) {
  WriteDeployRegLog(L"GetLatestLumowsVersion():");
  WriteDeployRegLog(view == RegView::k32Bit ? L"   checking 32-bit" : L"   checking 64-bit");
  const RegKey versions = RegKey::Open(HKEY_LOCAL_MACHINE, kWebStartsKey, KEY_READ, view);
  if (!versions) LogOpenFailure(kWebStartsKey);

  std::wstring latest;
  for (const std::wstring& name : versions.Subkeys()) {
    WriteDeployRegLog(L"   Processing key: " + name);
    if (!IsWebStartVersionKeyValid(name, view) && !IsPluginVersionKeyValid(name, view)) {
      WriteDeployRegLog(L"Ignore invalid deploy version: ");
      WriteDeployRegLog(name);
    } else if (IsVersionAtLeast(name, latest)) {
      latest = name;
    }
  }
  return latest;
}

std::optional<WebStart> GetLatestLumows32or64Home(WebStartCaps* caps) {
  WriteDeployRegLog(L"GetLatestLumows32or64Home():");
  const std::wstring latest32 = GetLatestLumowsVersion(RegView::k32Bit);
  const std::wstring latest64 = GetLatestLumowsVersion(RegView::k64Bit);
  if (latest32.empty() && latest64.empty()) {
    WriteDeployRegLog(L"   cannot find any lumows");
    return std::nullopt;
  }

  const bool take32 = !latest32.empty() && IsVersionAtLeast(latest32, latest64);
  const std::wstring& version = take32 ? latest32 : latest64;
  const RegView view = take32 ? RegView::k32Bit : RegView::k64Bit;
  const std::wstring path = WebStartKey(version);
  const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, path, KEY_READ, view);
  if (!key) LogOpenFailure(path);

  const auto home = AsDirectory(key.ReadString(kWebStartHome));
  if (!home) {
    LogReadFailure(path, kWebStartHome);
    return std::nullopt;
  }
  if (caps && !GetWebStartCaps(version.c_str(), view, caps)) {
    WriteDeployRegLog(L"   GetWebStartCaps() failed");
    return std::nullopt;
  }
  WriteDeployRegLog(Concat(L"   latestVersion: ", version, L" latestHome: ", *home));
  return WebStart{version, *home};
}

bool GetWebStartCaps(const wchar_t* pszMaxKeyName, RegView view, WebStartCaps* pWebStartCaps) {
  WriteDeployRegLog(L"GetWebStartCaps():");
  if (!pszMaxKeyName || !pWebStartCaps) {
    WriteDeployRegLog(L"   pszMaxKeyName == NULL || pWebStartCaps == NULL");
    return false;
  }

  const std::wstring path = Concat(kCapsKey, L"\\", pszMaxKeyName);
  const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, path, KEY_READ, view);
  if (key.error() == ERROR_FILE_NOT_FOUND) return true;
  if (!key) {
    LogOpenFailure(path);
    return false;
  }

  const auto read = [&](const wchar_t* name, uint32_t& field) {
    const auto value = key.ReadDword(name);
    field = value.value_or(field);
    if (value || value.error() == ERROR_FILE_NOT_FOUND) return true;
    LogReadFailure(path, name);
    return false;
  };
  return read(L"JNLPProtocol", pWebStartCaps->JNLPProtocol) &&
         read(L"JNLPAssociation2", pWebStartCaps->JNLPAssociation2);
}

}  // namespace lumo
