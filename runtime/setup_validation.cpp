#include "runtime/setup_validation.h"

#include <algorithm>

#include "common/file_checks.h"
#include "common/homes.h"
#include "common/plugin_ids.h"
#include "common/product.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "runtime/plugin_versions.h"

namespace lumo {
namespace {

constexpr const wchar_t* kPluginLibraryPatterns[] = {L"NPLEG*.dll", L"NPLumo*.dll", L"NPLPI*.dll",
                                                     L"nplp2.dll"};

SetupState Unknown(std::wstring_view finding) {
  WriteDeployRegLog(finding);
  return SetupState::kUnknown;
}

SetupState Wrong(std::wstring_view finding) {
  WriteDeployRegLog(finding);
  return SetupState::kWrong;
}

SetupState CheckOneVersionIsRegistered() {
  const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, kMozillaPluginsKey);
  if (!key) return Unknown(Concat(L" Cannot open reg key ", kMozillaPluginsKey));

  const auto isOurs = [id = LumoPluginId()](const auto& name) { return name.starts_with(id); };
  if (std::ranges::count_if(key.Subkeys(), isOurs) != 1) {
    return Wrong(L"None or more than 1 Lumo Plug-in is registered ");
  }
  return SetupState::kRight;
}

SetupState CheckRegisteredLibrary() {
  const auto version = getLatestInstalledVersion(VersionKind::kPlugin);
  if (!version) return Unknown(L"getLatestInstalled Lumo Plug-in version failed ");
  const auto home = getPluginHome(*version);
  if (!home) return Unknown(L"getPluginHome failed ");
  const std::wstring expected = Concat(*home, kBinDirectory, L"\\plugin2\\nplp2.dll");

  const std::wstring keyPath = MozillaPluginKey(LumoPluginId(), kPluginVersion);
  const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, keyPath);
  if (!key) return Unknown(L" Cannot open registry key " + keyPath);
  const auto actual = key.ReadAsText(L"PATH", kMaxValueBytes);
  if (!actual) {
    return Unknown(Concat(L" Cannot query PATH value of registry key ", kMozillaPluginsKey));
  }
  if (*actual != expected) {
    return Wrong(
        Concat(L" Mismatched plugin dll full name: expected=", expected, L" actual=", *actual));
  }
  return SetupState::kRight;
}

SetupState CheckPluginsFolders() {
  for (const MozillaBrowser browser : {MozillaBrowser::kFirefox, MozillaBrowser::kSuite}) {
    const auto directory = GetMozillaPluginsDir(browser);
    if (directory && HasStalePluginDlls(*directory)) {
      return Wrong(L" Detected Lumo Plug-in dlls in FF or Moz plugins directory ");
    }
  }
  return SetupState::kRight;
}

}  // namespace

SetupState ValidateMozillaPluginSetup() {
  for (const auto check :
       {CheckOneVersionIsRegistered, CheckRegisteredLibrary, CheckPluginsFolders}) {
    if (const SetupState state = check(); state != SetupState::kRight) return state;
  }
  return SetupState::kRight;
}

bool HasStalePluginDlls(const std::wstring& directory) {
  const auto isIdle = [&](const FoundFile& file) {
    return !IsFileLocked(Concat(directory, L"\\", file.name));
  };
  return std::ranges::any_of(kPluginLibraryPatterns, [&](const wchar_t* pattern) {
    const auto files = FindFiles(Concat(directory, L"\\", pattern));
    return files && std::ranges::any_of(*files, isIdle);
  });
}

}  // namespace lumo
