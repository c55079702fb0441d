#include "runtime/installed_runtimes.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/homes.h"
#include "common/registry_names.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace lumo {
namespace {

constexpr wchar_t kOldestRuntime[] = L"1.3.1";
constexpr wchar_t kVmModule[] = L"rvm.dll";
constexpr wchar_t kGxPropertiesFile[] = L"\\lib\\lumogx.properties";
constexpr wchar_t kGxVersionProperty[] = L"lumogx.runtime.version";
constexpr size_t kMaxTextBytes = RegKey::kTextCapacity * sizeof(wchar_t);

SubkeyList RuntimeKeyNames() {
  return RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey).Subkeys();
}

std::optional<std::wstring> RegisteredHome(std::wstring_view version) {
  return AsDirectory(RegKey::Open(HKEY_LOCAL_MACHINE, RuntimeKey(version)).ReadSz(kLumoHome));
}

// The value on the first line that is exactly name=value. Nothing is trimmed.
std::wstring FindProperty(std::wstring_view properties, std::wstring_view name) {
  const std::wstring start = Concat(name, L"=");
  for (std::wstring_view line : Split(properties, L'\n')) {
    if (line.ends_with(L'\r')) line.remove_suffix(1);
    if (line.starts_with(start)) return std::wstring(line.substr(start.size()));
  }
  return {};
}

DeployRecord FirstRuntimeThat(bool DeployRecord::*flag) {
  const auto runtimes = ListInstalledRuntimes();
  const auto found = std::ranges::find(runtimes, true, flag);
  return found != runtimes.end() ? *found : DeployRecord();
}

}  // namespace

DeployRecord::DeployRecord(std::wstring versionKey, std::wstring gxVersion, std::wstring directory,
                           bool browserDefault, bool running)
    : version(std::move(versionKey)),
      lumogxVersion(std::move(gxVersion)),
      home(std::move(directory)),
      isBrowserDefault(browserDefault),
      isRunning(running) {}

DeployRecord::DeployRecord(std::wstring_view versionKey, bool browserDefault)
    : version(versionKey),
      lumogxVersion(GetRuntimeLumoGxVersion(versionKey)),
      home(GetRuntimeHome(versionKey)),
      isBrowserDefault(browserDefault),
      isRunning(!home.empty() && home == GetRunningRuntimeHome()) {}

bool IsRuntimeInstalled(std::wstring_view version) {
  const auto home = RegisteredHome(version);
  return home && HasRuntimeFiles(*home);
}

std::wstring GetRuntimeHome(std::wstring_view version) {
  const bool counts = std::ranges::count(version, L'.') >= 2 &&
                      std::is_gteq(CompareNoCase(version, kOldestRuntime)) &&
                      IsRuntimeInstalled(version);
  return counts ? RegisteredHome(version).value_or(L"") : L"";
}

std::wstring FindHighestInstalledRuntime() {
  std::wstring highest;
  for (const std::wstring& name : RuntimeKeyNames()) {
    if (std::is_gt(CompareNoCase(name, highest)) && !GetRuntimeHome(name).empty()) highest = name;
  }
  return highest;
}

std::wstring GetRuntimeLumoGxVersion(std::wstring_view version) {
  const auto home = RegisteredHome(version);
  const auto properties = home ? ReadFileBytes(*home + kGxPropertiesFile) : std::nullopt;
  return properties ? FindProperty(WidenBytes(*properties), kGxVersionProperty) : L"";
}

std::wstring GetBrowserRuntimeHome() {
  const auto version =
      RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey).ReadAsText(kBrowserLumoVersion, kMaxTextBytes);
  if (!version) return {};
  return AsDirectory(RegKey::Open(HKEY_LOCAL_MACHINE, PluginKey(*version), KEY_QUERY_VALUE)
                         .ReadAsText(kLumoHome, kMaxTextBytes))
      .value_or(L"");
}

std::wstring GetRunningRuntimeHome() {
  const HMODULE vm = GetModuleHandleW(kVmModule);
  const auto loadedAs = vm ? ModulePath(vm) : std::nullopt;
  if (!loadedAs || !Contains(*loadedAs, kVmModule)) return {};

  // The runtime's own bin is the last one: its home may well lie below another.
  const std::wstring path = ConvertPath(*loadedAs, PathForm::kLong).value_or(*loadedAs);
  return path.substr(0, path.rfind(L"\\bin\\"));
}

std::vector<DeployRecord> ListInstalledRuntimes() {
  const std::wstring browserHome = GetBrowserRuntimeHome();
  std::vector<DeployRecord> runtimes;
  for (const std::wstring& name : RuntimeKeyNames()) {
    DeployRecord record(name, /*browserDefault=*/false);
    if (!record.isValid()) continue;
    record.isBrowserDefault = record.home == browserHome;
    runtimes.push_back(std::move(record));
  }
  return runtimes;
}

DeployRecord GetBrowserRuntimeRecord() {
  return FirstRuntimeThat(&DeployRecord::isBrowserDefault);
}

DeployRecord GetRunningRuntimeRecord() {
  return FirstRuntimeThat(&DeployRecord::isRunning);
}

}  // namespace lumo
