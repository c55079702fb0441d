#include "registration/drivers.h"

#include <cwchar>

#include "common/product.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "common/system_checks.h"
#include "platform/text.h"
#include "registration/command_buffer.h"
#include "registration/control_panel_applet.h"
#include "registration/control_panel_commands.h"
#include "registration/elevation_policy.h"
#include "registration/file_paths.h"
#include "registration/ie_plugin.h"
#include "registration/install_hints.h"
#include "registration/machine_cleanup.h"
#include "registration/mozilla_plugin.h"
#include "registration/newest_plugin.h"
#include "registration/obsolete_entries.h"
#include "registration/old_toolkits.h"
#include "registration/registered_runtimes.h"
#include "registration/registry_edits.h"
#include "registration/static_version_removal.h"
#include "registration/static_version_setup.h"
#include "registration/toolkit_keys.h"
#include "registration/user_cleanup.h"
#include "registration/web_start.h"
#include "registration/web_start_fixups.h"
#include "registration/web_switch.h"
#include "runtime/deploy_bin.h"
#include "runtime/file_version.h"

namespace lumo {
namespace {

// Opens a driver's log and sets the web switch as the hints ask. The switch is read back later.
RegistrationFlags Begin(const InstallHints* hints, const wchar_t* versionFormat) {
  const RegistrationFlags flags{.isUpgrade = !checkInstallTypeHint(hints)};
  if (!flags.isUpgrade) EnableDeployRegLog();
  WriteDeployRegLog(Format(versionFormat, kPluginVersion));

  if (getForceInstallHint(hints) == kForceWebEnabled) {
    setSystemWebLumoEnabled();
  } else if (getForceInstallHint(hints) == kForceWebDisabled) {
    setSystemWebLumoDisabled();
  }
  return flags;
}

bool End(bool result, const wchar_t* resultFormat) {
  WriteDeployRegLog(Format(resultFormat, result ? L"TRUE" : L"FALSE"));
  CloseDeployRegLog();
  return result;
}

// With the web switch off no plug-in key is written, so a runtime's own key may know a newer bin.
std::wstring OverrideWhenWebDisabled(const std::wstring& bin) {
  if (!isSystemWebLumoDisabled()) return bin;
  const auto runtimeBin = GetLastRegisteredBinDir(VersionKind::kRuntime);
  if (!runtimeBin) return bin;
  const std::wstring core = JoinPath(*runtimeBin, kDeployCoreName);
  if (!IsFileVersionAtLeast(core, JoinPath(bin, kDeployCoreName))) return bin;
  WriteDeployRegLog(L"Override bsDeployBin: " + core);
  return *runtimeBin;
}

bool RegisterBinAndApplet(CommandBuffer* commands, const std::wstring& bin,
                          RegistrationFlags flags) {
  const bool registered = registerGivenDeployBin(commands, bin, flags);
  const std::wstring home = bin.size() < std::wcslen(kBinDirectory) ? L"" : HomeOfBin(bin);
  WriteDeployRegLog(Format(L"DeployHome: %s", home));
  WriteDeployRegLog(PluginKey(kPluginVersion));
  return RegisterLCP(commands, home, flags) && registered;
}

void CleanUpAfterRegistration(CommandBuffer* commands) {
  CleanupObsoleteEntries(commands);
  FixLumowsPermissions();
  FixLumowsShortcuts();
  if (IsLocalSystem()) CleanupCommonLumoSoftKey(Account::kInstaller);
}

// Each step removes this release's part, or puts the remaining plug-in's in its place.
bool HandBackRuntime(CommandBuffer* commands, const RemainingPlugin& remaining,
                     RegistrationFlags flags) {
  const auto& [exists, otherBitness, version, home, bin] = remaining;
  bool ok = LogOkFail(UnsetIEPluginREGKeys(exists, otherBitness, bin, version, flags),
                      L"Unset IE plugin registry keys");
  ok &= LogOkFail(UnsetMozillaPluginREGKeys(exists, bin, version, flags),
                  L"Unset Mozilla plugin registry keys");
  ok &= LogOkFail(UnregisterLCP(commands, exists, home, flags), L"Unregister Lumo Control Panel");
  ok &= LogOkFail(UnregisterLumoWS(exists, otherBitness, bin, version, flags),
                  L"Unregister Lumo Webstart");
  if (exists) {
    ok &= LogOkFail(SSVSetup(bin, flags), L"SSVSetup ");
  } else {
    WriteDeployRegLog(L"Skip SSVSetup: no previous deploy exists");
  }
  ok &= LogOkFail(UnregisterforElevation(exists, bin, flags), L"UnregisterforElevation ");
  return ok;
}

bool HandBackToolkit(CommandBuffer* commands, const RemainingPlugin& remaining,
                     RegistrationFlags flags) {
  if (const std::wstring folder = JoinPath(remaining.bin, L"new_plugin"); isFileExist(folder)) {
    AddDeleteCommand(commands, Necessity::kOptional, JoinPath(folder, kMozillaToolkitFile));
  }
  if (remaining.exists) {
    WriteDeployRegLog(L"Re-register DT in: " + remaining.bin);
    return LogOkFail(RegisterDT(commands, remaining.bin, flags), L"Register Deployment Toolkit");
  }
  bool ok = LogOkFail(RemoveStaticVersionRedirectKeys(), L"RemoveStaticVersionRedirectKeys");
  ok &= LogOkFail(UnregisterDT(flags), L"UnRegister Deployment Toolkit");
  return ok;
}

void CleanUpAfterRemoval(CommandBuffer* commands, const RemainingPlugin& remaining) {
  DeleteEmptyDeploymentKeysInHLKM();
  CleanupObsoleteEntries(commands);
  FixLumowsShortcuts();
  if (!remaining.exists && !remaining.otherBitness) {
    CleanupCommonLumoSoftKey(Account::kDesktopUser);
    CleanupUserPluginClassKeys();
    CleanupUserDeploymentFolders();
  }
  if (IsLocalSystem()) CleanupCommonLumoSoftKey(Account::kInstaller);
}

}  // namespace

bool Register(const InstallHints* hints, CommandBuffer* commands) {
  if (isQueryRequest(hints)) return RunQueryHints(hints, commands);

  RegistrationFlags flags = Begin(hints, L"RegisterDeploy, version %s");
  bool ok = LogOkFail(setSecurityLevel(hints), L"Set WebLumo system security Level ");
  flags.webDisabled = isSystemWebLumoDisabled();

  const std::wstring newestBin = FindBinToRegister();
  const std::wstring bin = OverrideWhenWebDisabled(newestBin);
  if (!newestBin.empty()) {
    ok &= RegisterBinAndApplet(commands, bin, flags);
    CleanUpAfterRegistration(commands);
  }
  return End(ok, L"RegisterDeployEx return: %s");
}

bool Unregister(const InstallHints* hints, CommandBuffer* commands) {
  RegistrationFlags flags = Begin(hints, L"UnregisterDeploy, version %s");
  flags.webDisabled = isSystemWebLumoDisabled();

  if (shouldDeleteDeployKeys(flags)) {
    LogResult(DeleteSubkey(HKEY_LOCAL_MACHINE, kPluginsKey, kPluginVersion),
              L"Delete Lumo Plugin subkey in registry");
  }
  const RemainingPlugin remaining = FindRemainingPlugin();
  bool ok = HandBackRuntime(commands, remaining, flags);
  ok &= HandBackToolkit(commands, remaining, flags);
  CleanUpAfterRemoval(commands, remaining);
  return End(ok, L"UnRegisterDeployEx return: %s");
}

bool registerGivenDeployBin(CommandBuffer* commands, const std::wstring& bin,
                            RegistrationFlags flags) {
  WriteDeployRegLog(L"registerGivenDeployBin");
  bool ok = true;
  if (const auto version = FormatFileVersion(JoinPath(bin, kIEPluginName))) {
    ok &= LogOkFail(RegisterWS(bin, *version, flags), L"Register LumoWS");
    if (*version != kPluginVersion) {
      ok &= LogOkFail(SetInstallingPluginVersionKeys(flags), L"Set installing Plugin Version Keys");
    }
    // Mozilla first: it writes nothing once the next step has made this version's plug-in key.
    ok &= LogOkFail(SetMozillaPluginREGKeys(bin, *version, flags), L"set up Mozilla plugin keys ");
    ok &= LogOkFail(SetIEPluginREGKeys(bin, *version, flags), L"set up IE plugin keys");
    if (IsWin8OrLater()) {
      ok &= LogOkFail(setIEPluginFolderPermissions(), L"set up folder permissions for IE plugin");
    }
  }
  ok &= LogOkFail(SSVSetup(bin, flags), L"SSVSetup");
  ok &= LogOkFail(RegisterforElevation(bin, flags), L"RegisterforElevation");
  ok &= LogOkFail(RegisterDT(commands, bin, flags), L"set up Deployment Toolkit");
  return ok;
}

}  // namespace lumo
