#include "registration/registered_runtimes.h"

#include <algorithm>

#include "common/homes.h"
#include "common/registry_names.h"
#include "registration/file_paths.h"

namespace lumo {
namespace {

bool NamesItsVm(const RegKey& runtime) {
  const auto library = runtime.ReadValue(kRuntimeLib, kMaxValueBytes);
  return library && !library->bytes.empty();
}

}  // namespace

std::optional<std::wstring> GetLastRegisteredBinDir(VersionKind kind) {
  const bool plugins = kind == VersionKind::kPlugin;
  const RegKey versions = RegKey::Open(HKEY_LOCAL_MACHINE, plugins ? kPluginsKey : kRuntimesKey);
  std::wstring bin;
  for (const std::wstring& version : versions.Subkeys()) {
    const RegKey key = versions.OpenSubkey(version);
    if (!plugins && !NamesItsVm(key)) continue;
    if (const auto home = AsDirectory(key.ReadAsText(kLumoHome, kMaxValueBytes))) {
      bin = AppendBinDir(*home);
    }
  }
  if (bin.empty()) return std::nullopt;
  return bin;
}

std::vector<std::wstring> CollectInstalledRuntimeVersions() {
  std::vector<std::wstring> versions;
  for (const std::wstring& name : RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey).Subkeys()) {
    if (std::ranges::count(name, L'.') >= 2 && lstrcmpiW(name.c_str(), L"1.3.1") >= 0 &&
        IsRuntimeHomeValid(name)) {
      versions.push_back(name);
    }
  }
  return versions;
}

}  // namespace lumo
