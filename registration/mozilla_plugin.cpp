/*
 * Keeps the plug-in's entry among the Mozilla plug-in keys in step with what is installed. Setting
 * and unsetting both wipe the old entries first and then write one key from a resource template,
 * followed by its entries for each runtime family. After an unset, that new key stands for the
 * previous plug-in that remains. The steps are joined with &=, which doesn't short-circuit, so a
 * failed one is remembered while the later ones still run.
 */
#include "registration/mozilla_plugin.h"

#include "common/dotted_version.h"
#include "common/plugin_ids.h"
#include "common/registration_log.h"
#include "registration/file_paths.h"
#include "registration/mozilla_wipe.h"
#include "registration/registrar.h"
#include "registration/version_choices.h"
#include "resources/resource_ids.h"
#include "runtime/plugin_versions.h"

namespace lumo {
namespace {

bool WipePluginKeys(std::wstring_view label) {
  return LogOkFail(wipeRegistry(kMozillaPluginsKey, LumoPluginId()), label);
}

bool WritePluginKey(const std::wstring& keyName, const std::wstring& bin,
                    const std::wstring& mimeVersion) {
  // Each pair gives a placeholder's name in the resource and the text to put in its place.
  return UpdateRegistryFromResource(IDR_MOZILLA_PLUGIN, {{L"LUMO_PLUGIN_KEY", keyName},
                                                         {L"LUMOHOMEBIN", bin},
                                                         {L"NPLP2", L"nplp2"},
                                                         {L"MIMEVERSION", mimeVersion},
                                                         {L"PLUGINDIR", GetPluginDirName(bin)}});
}

std::wstring NewestRuntime() {
  return getLatestInstalledVersion(VersionKind::kRuntime).value_or(L"");
}

}  // namespace

bool SetMozillaPluginREGKeys(const std::wstring& bin, const std::wstring& version,
                             RegistrationFlags flags) {
  const auto newest = getLatestInstalledVersion(VersionKind::kPlugin);
  // An installed plug-in of the same or a higher version keeps its keys: the call succeeds without
  // wiping or writing anything.
  if (newest && IsVersionAtLeast(*newest, version)) return true;

  bool ok = WipePluginKeys(L"SetMozillaPluginREGKeys: wipeRegistry: ");
  const std::wstring keyName = VersionedId(LumoPluginId(), version);
  const std::wstring runtime = NewestRuntime();
  // With the web parts disabled the wipe above is all that happens, since
  // SetMozillaPluginVersionREGKeys also returns early on this flag.
  if (!flags.webDisabled) {
    ok &= LogOkFail(WritePluginKey(keyName, bin, runtime),
                    L"SetMozillaPluginREGKeys: RegLumoPlugin2Mozilla: ");
  }
  ok &= SetMozillaPluginVersionREGKeys(keyName, runtime, flags);
  return ok;
}

bool UnsetMozillaPluginREGKeys(bool previousExists, const std::wstring& bin,
                               const std::wstring& version, RegistrationFlags flags) {
  bool ok = WipePluginKeys(L"Wipe Mozilla plugin keys");
  // The old keys are already wiped by now, so the result is that of the wipe alone.
  if (flags.webDisabled || !previousExists) return ok;

  const std::wstring runtime = NewestRuntime();
  if (!IsVersionAtLeast(runtime, L"1.6.0_10")) {
    WriteDeployRegLog(L" latest LRE is not aware of new Plugin");
    return ok;
  }

  const std::wstring keyName = MozillaKeyName(LumoPluginId(), version);
  WriteDeployRegLog(L" update MozillaPlugins key to " + keyName);
  // A version such as 10.45.2 is written as the MIME version itself; for 11.121.0 the newest
  // runtime's version is used instead. The family entries below go by the runtime in both cases.
  ok &= WritePluginKey(keyName, bin, version.starts_with(L"10") ? version : runtime);
  ok &= SetMozillaPluginVersionREGKeys(keyName, runtime, flags);
  return ok;
}

// Expects the keyName that WritePluginKey was given, so that both templates fill in the same key.
bool SetMozillaPluginVersionREGKeys(const std::wstring& keyName, const std::wstring& runtimeVersion,
                                    RegistrationFlags flags) {
  if (flags.webDisabled) return true;
  bool ok = true;
  for (const wchar_t* family : {L"1.7", L"1.8"}) {
    // The families must stay in ascending order, because the first one that is too new ends the
    // loop. Runtime 1.7.0_80 gets the 1.7 entry only, 1.8.0 gets both, and 1.6.0_21 gets none,
    // which still counts as success.
    if (!IsVersionAtLeast(runtimeVersion, family)) break;
    ok &= UpdateRegistryFromResource(IDR_MOZILLA_PLUGIN_VERSION,
                                     {{L"LUMO_PLUGIN_KEY", keyName}, {L"VERSION", family}});
  }
  return ok;
}

}  // namespace lumo
