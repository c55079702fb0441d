#include "registration/toolkit_keys.h"

#include "common/plugin_ids.h"
#include "common/product.h"
#include "common/registration_log.h"
#include "common/static_version_classes.h"
#include "registration/file_paths.h"
#include "registration/mozilla_wipe.h"
#include "registration/old_toolkits.h"
#include "registration/registrar.h"
#include "registration/registry_edits.h"
#include "registration/version_choices.h"
#include "registration/web_switch.h"
#include "resources/resource_ids.h"
#include "runtime/deploy_bin.h"
#include "runtime/file_version.h"

namespace lumo {
namespace {

constexpr wchar_t kContentTypesKey[] = L"MIME\\Database\\Content Type";
constexpr wchar_t kContentType[] = L"application/lumo-deployment-toolkit";
constexpr wchar_t kMachineClassesKey[] = L"SOFTWARE\\Classes\\CLSID";
constexpr wchar_t kCompatibilityKey[] =
    L"SOFTWARE\\Microsoft\\Internet Explorer\\ActiveX Compatibility";
constexpr wchar_t kAppContainerCompatible[] = L"{59fb2056-d625-48d0-a944-1a85b5ab2640}";
constexpr DWORD kKillBit = 0x400;

bool WipeToolkitKeys() {
  return wipeRegistry(kMozillaPluginsKey, VIZadizoId());
}

bool WriteClassText(const std::wstring& key, const wchar_t* name, const wchar_t* text,
                    std::wstring_view label) {
  return LogResult(CreateKeyNameValuePair(HKEY_CLASSES_ROOT, key, name, text), label);
}

// Pages that ask for the old class get the current one.
bool RedirectOldClass() {
  const std::wstring key = JoinPath(kCompatibilityKey, kOldToolkitClsid);
  bool ok =
      LogResult(CreateKeyNameValuePair(HKEY_LOCAL_MACHINE, key, L"AlternateCLSID", kToolkitClsid),
                L"DT IE: add OLD DT compatibility key alt clisd");
  ok &= LogResult(SetRegDword(HKEY_LOCAL_MACHINE, key, L"Compatibility Flags", kKillBit),
                  L"DT IE: add OLD DT compatibility key compat flags");
  return ok;
}

bool UpdateOneBrowser(std::wstring_view caller, std::wstring_view argument, const wchar_t* library,
                      bool (*registerLibrary)(const std::wstring&)) {
  if (!library) {
    WriteDeployRegLog(Concat(L"WARNING: ", caller, L": NULL ", argument));
    return false;
  }
  if (!isSystemWebLumoDisabled()) return registerLibrary(library);
  WriteDeployRegLog(Concat(caller, L": skip as lumo disabled"));
  return true;
}

}  // namespace

bool RegisterDT(CommandBuffer* commands, const std::optional<std::wstring>& bin,
                RegistrationFlags flags) {
  const std::wstring deployBin = bin ? *bin : GetDeployBin();
  if (deployBin.empty()) {
    WriteDeployRegLog(L"RegisterDT: DeployHome is empty. Skip registering DT.");
    return false;
  }
  const std::wstring forFirefox = GetVIZadizoPath(deployBin, kMozillaToolkitFile);
  const auto version = GetFileVersion(forFirefox);
  if (!version) {
    WriteDeployRegLog(L"RegisterDT: fail to get version of new DT dll. Aborting DT registration");
    return false;
  }

  UnregisterDT(flags);
  DeleteFirefoxDTDlls(commands, *version);
  WriteDeployRegLog(L"RegisterDT: try to register dlls in lre");
  if (flags.webDisabled) return true;

  WriteDeployRegLog(L"   FF DT deploy path: " + forFirefox);
  bool ok = RegisterDTForFirefox(forFirefox);
  const std::wstring forIE = GetVIZadizoPath(deployBin, kIEToolkitFile);
  WriteDeployRegLog(L"   IE DT deploy path: " + forIE);
  ok &= RegisterDTForIE(forIE);
  return ok;
}

bool UnregisterDT(RegistrationFlags) {
  const struct {
    HKEY root;
    const wchar_t* parent;
    const wchar_t* key;
    const wchar_t* label;
  } removals[] = {
      {HKEY_LOCAL_MACHINE, kMachineClassesKey, kToolkitClsid, L"   Delete HKLM DT CLSID"},
      {HKEY_LOCAL_MACHINE, kMachineClassesKey, kOldToolkitClsid, L"   Delete HKLM OLD DT CLSID"},
      {HKEY_LOCAL_MACHINE, kCompatibilityKey, kOldToolkitClsid,
       L"   Delete HKLM OLD DT ActiveX Comp."},
      {HKEY_CLASSES_ROOT, kContentTypesKey, kContentType,
       L"   Delete HKCR application/lumo-deployment-toolkit"},
  };

  bool ok = WipeToolkitKeys();
  for (const auto& [root, parent, key, label] : removals) {
    const LSTATUS error = RecurseDeleteKey(root, parent, key);
    WriteDeployRegLog(Concat(label, IsGone(error) ? L" OK" : Format(L", Error: %ld", error)));
    ok &= IsGone(error);
  }
  return ok;
}

bool RegisterDTForFirefox(const std::wstring& library) {
  const bool wiped = WipeToolkitKeys();
  const std::wstring version = FormatFileVersion(library).value_or(L"");
  const bool written = UpdateRegistryFromResource(
      IDR_MOZILLA_TOOLKIT, {{L"DT_PLUGIN_KEY", MozillaKeyName(VIZadizoId(), version)},
                            {L"DLLPATH", library},
                            {L"VERSION", version}});
  // The log names this release's key, whichever was written.
  LogOkFail(written,
            Concat(L"DT FF: add plugin key [", MozillaPluginKey(VIZadizoId(), kPluginVersion),
                   L"] => [", library, L"]"));
  return wiped && written;
}

bool RegisterDTForIE(const std::wstring& library) {
  const std::wstring clsid = JoinPath(L"CLSID", kToolkitClsid);
  const std::wstring server = JoinPath(clsid, L"InProcServer32");
  const std::wstring categories = JoinPath(clsid, L"Implemented Categories");

  bool ok = WriteClassText(clsid, L"", L"Deployment Toolkit",
                           Concat(L"DT IE: create CLSID [", clsid, L"]"));
  ok &= WriteClassText(server, L"", library.c_str(),
                       Concat(L"DT IE: create InProcServer32 [", library, L"]"));
  ok &= WriteClassText(server, L"ThreadingModel", L"Apartment",
                       L"DT IE: set apartment threading model");
  ok &= LogResult(CreateRegKey(HKEY_CLASSES_ROOT, categories),
                  L"DT IE: create 'Implemented Categories'");
  ok &=
      LogResult(CreateRegKey(HKEY_CLASSES_ROOT, JoinPath(categories, kAppContainerCompatible)),
                Concat(L"DT IE: create 'Implemented Categories\\", kAppContainerCompatible, L"'"));
  ok &= WriteClassText(JoinPath(kContentTypesKey, kContentType), L"CLSID", kToolkitClsid,
                       L"DT IE: add DT MIME type");
  ok &= RedirectOldClass();
  return ok;
}

bool UpdateReg_DT_FF_DeployHome(const wchar_t* src) {
  return UpdateOneBrowser(L"UpdateReg_DT_FF_DeployHome", L"src", src, RegisterDTForFirefox);
}

bool UpdateReg_DT_IE_DeployHome(const wchar_t* src) {
  return UpdateOneBrowser(L"UpdateReg_DT_IE_DeployHome", L"src", src, RegisterDTForIE);
}

bool UpdateReg_DT_FF_System(const wchar_t*, const wchar_t* dst) {
  return UpdateOneBrowser(L"UpdateReg_DT_FF_System", L"dst", dst, RegisterDTForFirefox);
}

bool UpdateReg_DT_IE_System(const wchar_t*, const wchar_t* dst) {
  return UpdateOneBrowser(L"UpdateReg_DT_IE_System", L"dst", dst, RegisterDTForIE);
}

}  // namespace lumo
