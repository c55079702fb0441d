/*
 * Reads the version keys under HKEY_LOCAL_MACHINE that the runtimes and plug-ins leave there. One
 * function picks the highest subkey name, and the others look up a single value below the key of
 * one plug-in version.
 */
#include "registration/legacy/version_keys.h"

#include <windows.h>

#include "common/homes.h"
#include "common/product.h"
#include "common/registry_names.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace lumo {

std::optional<std::wstring> FindHighestRuntimeKey(LreKind kind) {
  const wchar_t* path = kind == LreKind::kDevelopmentKit ? kDevelopmentKitsKey : kRuntimesKey;
  const RegKey versions = RegKey::Open(HKEY_LOCAL_MACHINE, path, kReadWrite);
  if (!versions) return std::nullopt;

  // Any name beats the empty text, so the first subkey is taken; with no subkeys the result is an
  // empty string, not nullopt.
  std::wstring highest;
  for (const std::wstring& name : versions.Subkeys()) {
    if (std::is_gt(CompareNoCase(name, highest))) highest = name;
  }
  return highest;
}

std::optional<std::wstring> GetOwnPluginHome() {
  return AsDirectory(
      RegKey::Open(HKEY_LOCAL_MACHINE, PluginKey(kPluginVersion)).ReadString(kLumoHome, MAX_PATH));
}

bool IsUseLumo2IExplorerSet(const NarrowVersion& version) {
  const std::wstring key = PluginKey(FormatLegacyVersionStrings(Widen(version)).dotted);
  // Only the value 1 turns it on; a missing value counts as 0.
  return RegKey::Open(HKEY_LOCAL_MACHINE, key).ReadDword(kUseLumo2IExplorer).value_or(0) == 1;
}

}  // namespace lumo
