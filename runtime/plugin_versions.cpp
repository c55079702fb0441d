#include "runtime/plugin_versions.h"

#include "common/dotted_version.h"
#include "common/file_checks.h"
#include "common/homes.h"
#include "common/product.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "platform/text.h"
#include "runtime/deploy_bin.h"

namespace lumo {
namespace {

constexpr wchar_t kPluginArchive[] = L"\\lib\\plgcore.jar";
constexpr wchar_t kWebStartLauncher[] = L"\\lumows.exe";

RegKey OpenMachineKey(const std::wstring& path, RegView view, REGSAM access = KEY_READ) {
  return RegKey::Open(HKEY_LOCAL_MACHINE, path, access, view);
}

// The runtimes have been kept under three names. Only the first that exists is searched.
RegKey OpenRuntimeVersions(RegView view) {
  if (RegKey key = OpenMachineKey(L"SOFTWARE\\Velmor\\LRE", view)) return key;
  if (RegKey key = OpenMachineKey(kRuntimesKey, view)) return key;
  WriteDeployRegLog(L"\nLooking for latest lumo version in Lumo2 Runtime Environment ");
  return OpenMachineKey(L"SOFTWARE\\Velmor\\Lumo2 Runtime Environment", view);
}

bool IsUsablePlugin(std::wstring_view version, RegView view) {
  if (IsPluginVersionKeyValid(version, view) && IsWebStartVersionKeyValid(version, view)) {
    return true;
  }
  WriteDeployRegLog(L"Ignore invalid deploy version: ");
  WriteDeployRegLog(version);
  return false;
}

void LogInvalidEntry(std::wstring_view file, std::wstring_view version) {
  WriteDeployRegLog(Concat(L"invalid entry: ", file, L" version: ", version));
}

// The first Web Starts had version numbers of their own, which never were their runtime's.
bool IsSeparatelyNumbered(std::wstring_view version) {
  return version.starts_with(L"1.0.1") || version.starts_with(L"1.2");
}

// Whether the key now names the launcher of the runtime that has the same version.
bool RepairWebStartKey(std::wstring_view version, RegView view) {
  WriteDeployRegLog(L" check LRE registry to see if it's an corrupted webstart key");
  const RegKey runtime = OpenMachineKey(RuntimeKey(version), view);
  if (!runtime) {
    return LogResult(runtime.error(),
                     L"  failed to recover webstart key when attempt to open lre key");
  }
  const auto runtimeHome = AsDirectory(runtime.ReadString(kLumoHome));
  if (!runtimeHome) {
    return LogResult(
        runtimeHome.error(),
        L"  failed to recover webstart key when attempt to query LumoHome value in lre key");
  }
  const RegKey webStart = OpenMachineKey(WebStartKey(version), view, kReadWrite);
  if (!webStart) {
    return LogResult(webStart.error(),
                     L"  failed to recover webstart key when attempt to open ws key");
  }

  const std::wstring home = *runtimeHome + kBinDirectory;
  if (!WebStartExeExists(home)) return false;
  if (const LSTATUS error = webStart.WriteString(kWebStartHome, home)) {
    return LogResult(error, L" unable to update invalid entry");
  }
  WriteDeployRegLog(L" update invalid entry to" + home);
  return true;
}

}  // namespace

std::optional<std::wstring> getLatestInstalledVersion(VersionKind kind, RegView view,
                                                      size_t capacity) {
  const bool plugins = kind == VersionKind::kPlugin;
  const RegKey key = plugins ? OpenMachineKey(kPluginsKey, view) : OpenRuntimeVersions(view);
  if (!key) return std::nullopt;

  const SubkeyList versions = key.Subkeys();
  std::wstring latest;
  for (const std::wstring& version : versions) {
    if (plugins && !IsUsablePlugin(version, view)) continue;
    const bool isFirstKey = version == versions.names.front();
    if ((isFirstKey || IsVersionAtLeast(version, latest)) && version.size() < capacity) {
      latest = version;
    }
  }
  WriteDeployRegLog(plugins ? L"Latest deploy version: " : L"Latest LRE version: ");
  WriteDeployRegLog(latest);
  if (latest.empty() || versions.error != ERROR_SUCCESS) return std::nullopt;
  return latest;
}

std::optional<std::wstring> getPluginHome(std::wstring_view version, RegView view) {
  if (version.empty()) {
    WriteDeployRegLog(L"empty pluginVersion");
    return std::nullopt;
  }
  return AsDirectory(OpenMachineKey(PluginKey(version), view).ReadString(kLumoHome));
}

bool IsVersionKeyInRange(std::wstring_view version) {
  if (!IsVersionAtLeast(version, L"1.7") || IsVersionAtLeast(version, L"10.0")) return true;
  WriteDeployRegLog(L"delete version key above 1.7 and below 10.0");
  return false;
}

bool IsDeployHomeEntryValid(std::wstring_view version, std::wstring_view home) {
  return HomeOfBin(GetDeployBin()) != home || version == kPluginVersion;
}

bool WebStartExeExists(std::wstring_view directory) {
  return FileExists(Concat(directory, kWebStartLauncher));
}

bool IsPluginVersionKeyValid(std::wstring_view version, RegView view) {
  if (!IsVersionKeyInRange(version)) return false;
  const auto home = AsDirectory(OpenMachineKey(PluginKey(version), view).ReadString(kLumoHome));
  if (!home) return false;

  const std::wstring archive = *home + kPluginArchive;
  const bool hasArchive = FileExists(archive);
  if (!hasArchive) LogInvalidEntry(archive, version);
  const bool ownsHome = IsDeployHomeEntryValid(version, *home);
  if (!ownsHome) LogInvalidEntry(archive, version);
  return hasArchive && ownsHome;
}

bool IsWebStartVersionKeyValid(std::wstring_view version, RegView view) {
  if (!IsVersionKeyInRange(version)) return false;
  const auto bin =
      AsDirectory(OpenMachineKey(WebStartKey(version), view).ReadString(kWebStartHome));
  if (!bin) return false;

  const bool hasLauncher = WebStartExeExists(*bin);
  if (!hasLauncher) LogInvalidEntry(*bin + kWebStartLauncher, version);
  if (!IsDeployHomeEntryValid(version, HomeOfBin(*bin)) && !IsSeparatelyNumbered(version)) {
    LogInvalidEntry(*bin + kWebStartLauncher, version);
    return false;
  }
  // An old key is repaired even when it looks right: it may name another runtime's launcher.
  const bool repaired = !IsVersionAtLeast(version, L"1.7") && RepairWebStartKey(version, view);
  return repaired || hasLauncher;
}

uint32_t GetUseLumo2IExplorer(std::wstring_view version) {
  uint32_t flag = 1;
  const auto value = OpenMachineKey(PluginKey(version), RegView::kDefault)
                         .ReadValue(kUseLumo2IExplorer, sizeof flag);
  if (!value) return flag;

  value->bytes.copy(reinterpret_cast<char*>(&flag), sizeof flag);
  if (value->type == REG_DWORD) {
    WriteDeployRegLog(Format(L"SOFTWARE\\Velmor\\Lumo Plug-in\\%s\\UseLumo2IExplorer is %d\n",
                             std::wstring(version), flag));
  }
  return flag;
}

}  // namespace lumo
