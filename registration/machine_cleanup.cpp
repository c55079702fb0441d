/*
 * Decides whether the plug-in's registry keys may go when a runtime is removed, and deletes
 * product keys that have become empty. The decision is not a pure query: when it says no, it has
 * also written the current runtime's home into the plug-in key. Nearly every step is logged, and
 * failed registry writes and deletions are logged without being reported to the caller.
 */
#include "registration/machine_cleanup.h"

#include "common/product.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "registration/file_paths.h"
#include "registration/registry_edits.h"
#include "registration/runtime_keys.h"
#include "runtime/deploy_bin.h"
#include "runtime/file_version.h"

namespace lumo {
namespace {

void LogOnTwoLines(std::wstring_view label, std::wstring_view value) {
  WriteDeployRegLog(label);
  WriteDeployRegLog(value);
}

bool CarriesThisPluginVersion(const std::wstring& bin) {
  const std::wstring plugin = JoinPath(bin, kIEPluginName);
  LogOnTwoLines(L"current lp2 path ", plugin);
  const auto version = GetFileVersion(plugin);
  if (!version) return false;
  const std::wstring text = Format(L"%d.%d.%d", (*version)[0], (*version)[1], (*version)[2]);
  LogOnTwoLines(L"current lp2 ver ", text);
  return text == kPluginVersion;
}

// Gives true whatever the reason, so that a caller can log and return in one statement.
bool MayDelete(std::wstring_view reason = L"Delete deploy okay") {
  WriteDeployRegLog(reason);
  return true;
}

void DeleteBrowserDefault() {
  const RegKey runtimes = RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey, KEY_WRITE);
  if (!runtimes) {
    return WriteDeployRegLog(L"DeleteEmptyDeploymentKeysInHLKM: failed to open LRE key");
  }
  LogResult(runtimes.DeleteValue(kBrowserLumoVersion),
            L"DeleteEmptyDeploymentKeysInHLKM: Remove BrowserLumoVersion value");
}

}  // namespace

bool shouldDeleteDeployKeys(RegistrationFlags flags) {
  // With the web parts disabled the keys may go at once, before anything is logged or looked up.
  if (flags.webDisabled) return true;
  LogOnTwoLines(L"shouldDeleteDeployKeys, version ", kPluginVersion);
  if (!RegKey::Open(HKEY_LOCAL_MACHINE, kPluginsKey)) return true;

  const auto home = GetCurrentLreHome();
  if (!home) return MayDelete();
  LogOnTwoLines(L"current lumo home ", *home);
  const std::wstring runtimeBin = *home + kBinDirectory;
  const std::wstring deployBin = GetDeployBin();
  LogOnTwoLines(L"current deploy bin: ", deployBin);
  // The two paths are compared exactly as written, including case.
  if (runtimeBin == deployBin) return MayDelete(L"Delete deploy okay, lre bin and deploy bin same");
  if (!CarriesThisPluginVersion(runtimeBin)) return MayDelete();

  WriteDeployRegLog(L"restore deploy from LRE");
  // The key stays because the current runtime's plug-in has the same version; its home is set to
  // that runtime. The answer is false even if this write fails.
  LogResult(SetStringValueInExistingKey(HKEY_LOCAL_MACHINE, PluginKey(kPluginVersion), kLumoHome,
                                        home->c_str()),
            L"Restore plugin from latest Lumo");
  return false;
}

void DeleteEmptyDeploymentKeysInHLKM() {
  const RegKey software = RegKey::Open(HKEY_LOCAL_MACHINE, L"SOFTWARE");
  if (!software) return;
  if (const RegKey vendor = software.OpenSubkey(L"Velmor")) {
    // The browsers' default goes only when this call reports the plug-in key as deleted.
    if (DeleteKeyIfEmpty(vendor, L"Lumo Plug-in")) DeleteBrowserDefault();
    DeleteKeyIfEmpty(vendor, L"Lumo Web Start");
    DeleteKeyIfEmpty(vendor, L"Lumo Web Start Caps");
  }
  // This has to come last: the vendor key is empty only once its subkeys are gone, and its handle
  // was closed at the end of the block above.
  DeleteKeyIfEmpty(software, L"Velmor");
}

}  // namespace lumo
