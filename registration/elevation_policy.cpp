#include "registration/elevation_policy.h"

#include <algorithm>

#include "common/modules.h"
#include "common/product.h"
#include "common/registration_log.h"
#include "common/system_checks.h"
#include "registration/file_paths.h"
#include "registration/jnlp_associations.h"
#include "registration/registrar.h"
#include "resources/resource_ids.h"

namespace lumo {
namespace {

struct Broker {
  const wchar_t* program;
  const wchar_t* classId;
  const wchar_t* label;
};

constexpr Broker kBrokers[] = {
    {L"verguard.exe", L"{C8FE2181-CAE7-49EE-9B04-DB7EB4DA544A}",
     L"update elevation policy for verguard"},
    {kPluginLauncherName, L"{44D1B085-E495-4b5f-9EE6-34795C46E7E7}",
     L"update elevation policy for lp2launcher"},
};

bool HasBrokers(const std::wstring& bin) {
  return !bin.empty() && std::ranges::all_of(kBrokers, [&](const Broker& broker) {
    return isFileExist(JoinPath(bin, broker.program));
  });
}

}  // namespace

bool RegisterforElevation(const std::wstring& bin, RegistrationFlags flags) {
  WriteDeployRegLog(L"Register for elevation");
  if (!IsVistaOrLater()) return true;
  if (flags.webDisabled) return UnregisterforElevation(false, bin, flags);

  bool ok = true;
  for (const auto& [program, classId, label] : kBrokers) {
    ok &= LogOkFail(UpdateElevationPolicy(bin, program, classId), label);
  }
  ok &= LogOkFail(IERefreshElevationPolicy(),
                  L"tell IE to refresh elevation policies after undate registry");
  return ok;
}

bool UnregisterforElevation(bool previousExists, const std::wstring& bin, RegistrationFlags flags) {
  WriteDeployRegLog(L"UnregisterforElevation");
  if (!IsVistaOrLater()) return true;
  if (previousExists && !flags.webDisabled && HasBrokers(bin)) {
    return RegisterforElevation(bin, flags);
  }

  bool ok = true;
  for (const Broker& broker : kBrokers) ok &= RemoveElevationPolicy(broker.classId);
  ok &= DeleteLauncherElevationPolicy();
  return ok;
}

bool UpdateElevationPolicy(const std::wstring& bin, const std::wstring& program,
                           const std::wstring& classId) {
  return UpdateRegistryFromResource(
      IDR_ELEVATION_POLICY,
      {{L"LUMOHOME_BIN", bin}, {L"BROKER_EXE", program}, {L"BROKER_GUID", classId}});
}

bool RemoveElevationPolicy(const std::wstring& classId) {
  return UpdateRegistryFromResource(IDR_ELEVATION_POLICY_REMOVE, {{L"BROKER_GUID", classId}});
}

bool IERefreshElevationPolicy() {
  const Library frame = LoadLibraryFromSystemDir(L"ieframe.dll");
  if (!frame) {
    WriteDeployRegLog(L"Cannot load ieframe.dll");
    return false;
  }
  auto* const refresh = FindExport<HRESULT WINAPI()>(frame.get(), "IERefreshElevationPolicy");
  if (!refresh) {
    WriteDeployRegLog(L"Cannot get IERefreshElevationPolicy addres");
    return false;
  }
  return refresh() == S_OK;
}

}  // namespace lumo
