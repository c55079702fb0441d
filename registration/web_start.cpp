#include "registration/web_start.h"

#include "common/dotted_version.h"
#include "common/homes.h"
#include "common/product.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "common/system_checks.h"
#include "registration/file_paths.h"
#include "registration/jnlp_associations.h"
#include "registration/latest_web_start.h"
#include "registration/registrar.h"
#include "registration/version_choices.h"
#include "registration/web_start_detector.h"
#include "resources/resource_ids.h"
#include "runtime/deploy_bin.h"
#include "runtime/plugin_versions.h"

namespace lumo {
namespace {

constexpr size_t kVersionCapacity = 64;

bool IsNewest(const std::wstring& version) {
  const auto newest =
      getLatestInstalledVersion(VersionKind::kPlugin, RegView::kDefault, kVersionCapacity);
  return !newest || IsVersionAtLeast(version, *newest);
}

// The keys of which the machine has one set, whatever versions it has.
bool SetDefaultKeys(const std::wstring& bin, const std::wstring& version, RegistrationFlags flags) {
  bool ok = LogOkFail(SetWSCompatREGKeys(bin, version, flags), L"Set WebStart compat keys");
  ok &= LogOkFail(SetWSBrowserREGKeys(bin, version, flags), L"create Webstart browser keys");
  return ok;
}

bool RemoveDefaultKeys(std::wstring_view compatLabel, bool otherBitness, RegistrationFlags flags) {
  bool ok = LogOkFail(UnsetWSCompatREGKeys(flags), compatLabel);
  ok &= LogOkFail(RemoveWSBrowserREGKeys(flags, otherBitness), L"Remove Webstart Browser keys");
  return ok;
}

// A "CurrentVersion" that names the removed version moves to the newest Web Start left, the one
// that the JNLP associations are renewed from, or goes when none is left.
bool RepointCurrentVersion(const std::wstring& removed) {
  const RegKey versions = RegKey::Open(HKEY_LOCAL_MACHINE, kWebStartsKey, kReadWrite);
  if (!versions) return IsGone(versions.error());  // without the key, there is nothing to name
  if (versions.ReadSz(kCurrentVersion).value_or(L"") != removed) return true;
  if (const auto newest = GetLatestLumows32or64Home(nullptr)) {
    return versions.WriteString(kCurrentVersion, newest->version) == ERROR_SUCCESS;
  }
  return IsGone(versions.DeleteValue(kCurrentVersion));
}

bool RenewAssociations(const std::wstring& version, RegistrationFlags flags) {
  bool ok =
      LogOkFail(RestoreJNLPProtocolAssociation(flags), L"Set JNLP/JNLPS protocol association");
  ok &= RestoreJNLPfileAssociation(flags, version);
  return ok;
}

}  // namespace

bool RegisterWS(const std::wstring& bin, const std::wstring& version, RegistrationFlags flags) {
  WriteDeployRegLog(L"RegisterWS keys");
  bool ok = true;
  if (version != kPluginVersion) {
    ok &= LogOkFail(SetWSCurVersion(GetDeployBin(), kPluginVersion, flags),
                    L"Set installing Webstart Version Keys");
  }
  ok &=
      LogOkFail(SetWSCurVersion(bin, version, flags), L"Set system default Webstart Version Keys");
  if (IsNewest(version)) {
    WriteDeployRegLog(L"Webstart version is newer");
    ok &= SetDefaultKeys(bin, version, flags);
    ok &= LogOkFail(RegisterDllServer(bin, ServerAction::kRegister, false, flags),
                    L"register Webstart with DLLServier");
  }
  ok &= RenewAssociations(version, flags);
  return ok;
}

bool UnregisterLumoWS(bool previousExists, bool otherBitness, const std::wstring& bin,
                      const std::wstring& version, RegistrationFlags flags) {
  WriteDeployRegLog(L"UnregisterLumoWS");
  bool ok =
      LogOkFail(UnsetWSCurVersion(kPluginVersion, flags), L"Unset WebStart current version keys");
  if ((previousExists || otherBitness) && !flags.isUpgrade) {
    WriteDeployRegLog(L"Restore previous Webstart bits");
    if (previousExists) {
      SetWSCurVersion(bin, version, flags);
      ok &= SetDefaultKeys(bin, version, flags);
    } else {
      ok &= RemoveDefaultKeys(L"Unset old WebStart compat keys", otherBitness, flags);
    }
    const auto action = previousExists ? ServerAction::kRegister : ServerAction::kUnregister;
    ok &= LogOkFail(RegisterDllServer(bin, action, otherBitness, flags),
                    L"register Webstart with DLLServer");
  } else {
    WriteDeployRegLog(L"Unregister Lumo Webstart");
    ok &= RemoveDefaultKeys(L"Unset WebStart compat keys", otherBitness, flags);
    ok &= LogOkFail(RegisterDllServer(GetDeployBin(), ServerAction::kUnregister, false, flags),
                    L"Unregister Webstart from DLLServer");
  }
  ok &= RenewAssociations(version, flags);
  return ok;
}

bool SetWSCurVersion(const std::wstring& bin, const std::wstring& version,
                     RegistrationFlags flags) {
  if (flags.webDisabled) return true;
  // An empty home would replace a good one, and send its readers to the drive's root.
  if (bin.empty()) return false;
  const std::vector<Replacement> map = {{L"LUMOWSHOME", bin}, {L"VERSION", version}};
  if (!LogOkFail(UpdateRegistryFromResource(IDR_WEB_START_VERSION, map),
                 L"SetWSCurVersion: LUMOWS_INSTALL: ")) {
    return false;
  }
  // What another release can do, only that release knows.
  if (version != kPluginVersion) return true;
  return LogOkFail(UpdateRegistryFromResource(IDR_WEB_START_CAPS, {{L"VERSION", version}}),
                   L"SetWSCurVersion: LUMOWS_REG_CAPS: ");
}

bool UnsetWSCurVersion(const std::wstring& version, RegistrationFlags) {
  const std::vector<Replacement> map = {{L"VERSION", version}};
  if (!UpdateRegistryFromResource(IDR_WEB_START_VERSION_REMOVE, map)) return false;
  const bool capsRemoved =
      version != kPluginVersion || UpdateRegistryFromResource(IDR_WEB_START_CAPS_REMOVE, map);
  return RepointCurrentVersion(version) && capsRemoved;
}

bool SetWSCompatREGKeys(const std::wstring& bin, const std::wstring& version,
                        RegistrationFlags flags) {
  if (flags.webDisabled) {
    WriteDeployRegLog(L"SetWSCompatREGKeys: unsetting WSCompatREGKeys");
    return UnsetWSCompatREGKeys(flags);
  }
  return UpdateRegistryFromResource(IDR_WEB_START_COMPAT,
                                    {{L"LUMOWSHOME", bin}, {L"VERSION", version}});
}

bool UnsetWSCompatREGKeys(RegistrationFlags) {
  return UpdateRegistryFromResource(IDR_WEB_START_COMPAT_REMOVE);
}

bool SetWSBrowserREGKeys(const std::wstring& bin, const std::wstring& version,
                         RegistrationFlags flags) {
  if (flags.webDisabled) {
    WriteDeployRegLog(L"SetWSBrowserREGKeys: unsetting WSBrowserREGKeys");
    return RemoveWSBrowserREGKeys(flags, false);
  }
  const bool inSystemDirectory = IsNativeAmd64() && IsSystemLumowsPresent();
  const std::vector<Replacement> map = {
      {L"LUMOWSHOME", inSystemDirectory ? GetSystemDirForArch() : bin}};
  bool ok = UpdateRegistryFromResource(IDR_WEB_START_BROWSER, map);
  ok &= UpdateRegistryFromResource(GetWSBrowserScriptId(version), map);
  return ok;
}

bool RemoveWSBrowserREGKeys(RegistrationFlags, bool otherBitness) {
  if (!otherBitness && !UpdateRegistryFromResource(IDR_WEB_START_SHARED_REMOVE)) return false;
  return UpdateRegistryFromResource(IDR_WEB_START_BROWSER_REMOVE);
}

}  // namespace lumo
