#include "registration/ie_plugin.h"

#include <aclapi.h>

#include "common/dotted_version.h"
#include "common/product.h"
#include "common/registration_log.h"
#include "common/system_checks.h"
#include "platform/handles.h"
#include "platform/library.h"
#include "platform/text.h"
#include "registration/file_paths.h"
#include "registration/ie_options_page.h"
#include "registration/registrar.h"
#include "resources/resource_ids.h"
#include "runtime/deploy_bin.h"

namespace lumo {
namespace {

constexpr DWORD kReadAndExecute = FILE_GENERIC_READ | FILE_EXECUTE;

bool HasHome(std::wstring_view bin) {
  return bin.size() >= std::wstring_view(kBinDirectory).size();
}

bool Fail(std::wstring_view reason) {
  WriteDeployRegLog(reason);
  return false;
}

bool GrantToApplicationPackages(std::wstring folder) {
  PACL oldList = nullptr;  // inside the descriptor
  LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  DWORD error = GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, &oldList, nullptr, descriptor.put());
  if (error != ERROR_SUCCESS) return Fail(Format(L"GetNamedSecurityInfo() Error: %u", error));

  SID_IDENTIFIER_AUTHORITY authority = {SECURITY_APP_PACKAGE_AUTHORITY};
  Owned<PSID, FreeSid> packages;
  if (!AllocateAndInitializeSid(&authority, 2, SECURITY_APP_PACKAGE_BASE_RID,
                                SECURITY_BUILTIN_PACKAGE_ANY_PACKAGE, 0, 0, 0, 0, 0, 0,
                                packages.put())) {
    return Fail(L"Error: cannot allocate and initialize SID for ALL APPLICATION PACKAGE group.");
  }

  EXPLICIT_ACCESSW grant{kReadAndExecute,
                         GRANT_ACCESS,
                         SUB_CONTAINERS_AND_OBJECTS_INHERIT,
                         {nullptr, NO_MULTIPLE_TRUSTEE, TRUSTEE_IS_SID, TRUSTEE_IS_WELL_KNOWN_GROUP,
                          static_cast<wchar_t*>(packages.get())}};
  LocalMemory<PACL> newList;
  error = SetEntriesInAclW(1, &grant, oldList, newList.put());
  if (error == ERROR_NONE_MAPPED) return true;  // this Windows has no such group
  if (error != ERROR_SUCCESS) return Fail(Format(L"SetEntriesInAcl() Error: %u", error));

  error = SetNamedSecurityInfoW(folder.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, newList.get(), nullptr);
  return error == ERROR_SUCCESS || Fail(Format(L"SetNamedSecurityInfo() Error: %u", error));
}

}  // namespace

bool SetIEPluginREGKeys(const std::wstring& bin, const std::wstring& version,
                        RegistrationFlags flags) {
  if (flags.webDisabled) return UnsetIEPluginREGKeys(false, false, bin, version, flags);

  const bool current = IsVersionAtLeast(version, L"11.0");
  WriteDeployRegLog(Format(current ? L"Lumo runtime : %s\n" : L"Lumo2 runtime : %s\n", version));
  if (!HasHome(bin)) return false;

  std::vector<Replacement> map = {
      {L"LP2IEMODULE", JoinPath(bin, kIEPluginName)},
      {L"LUMO_HOME", HomeOfBin(bin)},
      {L"DEPLOY_VERSION", version},
      {L"LUMO_RUNTIME", current ? L"Lumo Runtime Environment" : L"Lumo2 Runtime Environment"}};
  if (IsVistaOrLater()) {
    // The option may be left from before an upgrade of Windows.
    UpdateRegistryFromResource(IDR_IE_PLUGIN_OPTION_REMOVE, {}, OnFailure::kIgnore);
    return UpdateRegistryFromResource(IDR_IE_PLUGIN, map);
  }
  AddOptionsPageReplacements(map, JoinPath(bin, kDeployCoreName));
  return UpdateRegistryFromResource(IDR_IE_PLUGIN_XP, map);
}

bool UnsetIEPluginREGKeys(bool previousExists, bool otherBitness, const std::wstring& bin,
                          const std::wstring& version, RegistrationFlags flags) {
  if (previousExists && !flags.webDisabled) return SetIEPluginREGKeys(bin, version, flags);

  const std::vector<Replacement> map = {{L"DEPLOY_VERSION", version}};
  if (!otherBitness && !UpdateRegistryFromResource(IDR_IE_PLUGIN_SHARED_REMOVE, map)) return false;
  return UpdateRegistryFromResource(
      IsVistaOrLater() ? IDR_IE_PLUGIN_REMOVE : IDR_IE_PLUGIN_XP_REMOVE, map);
}

bool SetInstallingPluginVersionKeys(RegistrationFlags flags) {
  if (flags.webDisabled) return true;
  const std::wstring bin = GetDeployBin();
  if (!HasHome(bin)) return false;
  return UpdateRegistryFromResource(IDR_INSTALLING_PLUGIN, {{L"INSTALL_HOME", HomeOfBin(bin)},
                                                            {L"INSTALL_VERSION", kPluginVersion}});
}

bool setIEPluginFolderPermissions() {
  WriteDeployRegLog(L"setIEPluginFolderPermissions");
  const std::wstring bin = GetDeployBin();
  if (bin.empty()) return Fail(L"deploy bin length is zero");
  if (!HasHome(bin)) return Fail(L"deploy home length < 4");
  const std::wstring home = HomeOfBin(bin);
  WriteDeployRegLog(Format(L"DeployHome: %s", home));
  return GrantToApplicationPackages(home);
}

}  // namespace lumo
