#include "runtime/runtime_lib_home.h"

#include "common/homes.h"
#include "common/registry_names.h"
#include "platform/registry.h"

namespace lumo {

std::optional<std::wstring> FindRuntimeLibHome() {
  std::wstring home = GetRuntimeLibHome();
  if (home.empty()) return std::nullopt;
  return home;
}

std::wstring GetRuntimeLibHome() {
  std::wstring home;
  const RegKey runtimes = RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey);
  for (const std::wstring& version : runtimes.Subkeys()) {
    const RegKey runtime = runtimes.OpenSubkey(version);
    // An empty text counts, as long as its terminator is stored.
    const auto library = runtime.ReadValue(kRuntimeLib, kMaxValueBytes);
    if (!library || library->bytes.empty()) continue;
    home = AsDirectory(runtime.ReadAsText(kLumoHome, kMaxValueBytes)).value_or(home);
  }
  return home;
}

std::wstring GetPluginHomeByVersion(std::wstring_view version, PathForm form) {
  const auto home = GetPluginHomePath(version, form);
  return home ? *home : GetRuntimeLibHome();
}

}  // namespace lumo
