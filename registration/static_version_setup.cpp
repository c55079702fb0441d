#include "registration/static_version_setup.h"

#include <algorithm>
#include <optional>

#include "common/file_checks.h"
#include "common/product.h"
#include "common/registration_log.h"
#include "common/static_version_classes.h"
#include "common/system_checks.h"
#include "platform/library.h"
#include "platform/text.h"
#include "registration/file_paths.h"
#include "registration/registered_runtimes.h"
#include "runtime/plugin_versions.h"

namespace lumo {
namespace {

constexpr wchar_t kTreatAsBaseline[] = L"{1ACECAFE-0018-0000-0000-ABCDEFFEDCBB}";

std::optional<std::wstring> FindSelectorLibrary(const std::wstring& bin) {
  constexpr struct {
    const wchar_t* file;
    const wchar_t* whenMissing;
  } kCandidates[] = {
      {L"lp2svsel.dll", L"lp2svsel dll missing in "},
      {L"svsel.dll", L"svsel dll missing in "},
  };
  for (const auto& [file, whenMissing] : kCandidates) {
    if (std::wstring path = JoinPath(bin, file); FileExists(path)) return path;
    WriteDeployRegLog(whenMissing + bin);
  }
  return std::nullopt;
}

// Nothing when the library lacks the export. The log is closed first, since the library may write
// to the same file.
template <typename... Arguments>
std::optional<BOOL> CallSelector(const Library& library, const char* name, Arguments... arguments) {
  auto* function = FindExport<BOOL(Arguments...)>(library.get(), name);
  if (!function) return std::nullopt;
  CloseDeployRegLog();
  return function(arguments...);
}

// Only exactly TRUE is logged as OK, though any answer but 0 is a success.
bool Redirect(const Library& library, const char* name, std::wstring_view label) {
  const auto answer = CallSelector(library, name, 1, 0);
  if (answer) LogOkFail(*answer, label);
  return answer != FALSE;
}

bool HasStaleStaticClass(const std::wstring& server) {
  const ClassScope scope = IsVistaOrLater() ? ClassScope::kMachine : ClassScope::kCurrentUser;
  return std::ranges::any_of(CollectInstalledRuntimeVersions(), [&](const std::wstring& text) {
    const auto version = ParseVersionQuad(text);
    return version && StaticVersionClsidsNeedUpdate(*version, version->update, server, scope);
  });
}

RedirectState CannotTell(std::wstring_view reason) {
  WriteDeployRegLog(reason);
  return RedirectState::kCannotTell;
}

RedirectState NeedsUpdating(std::wstring_view reason) {
  WriteDeployRegLog(reason);
  return RedirectState::kNeedsUpdating;
}

}  // namespace

bool SSVSetup(const std::wstring& bin, RegistrationFlags) {
  // The library imports its C runtime by name, and the bin is not on the search path.
  const Library runtime(bin.empty() ? nullptr
                                    : LoadLibraryW(JoinPath(bin, L"vcruntime140.dll").c_str()));
  const auto path = FindSelectorLibrary(bin);
  if (!path) return false;
  const Library library(LoadLibraryW(path->c_str()));
  if (!library) {
    const DWORD error = GetLastError();
    LogResult(error, L"SSVSetup: load " + *path);
    return false;
  }

  bool ok =
      Redirect(library, "RedirectAllStaticVersionKeys", L"SSVSetup: RedirectAllStaticVersionKeys");
  ok &= Redirect(library, "RedirectSelectedStaticVersionKeys",
                 L"SSVSetup: RedirectSelectedStaticVersionKeys");
  if (CallSelector(library, "IsSSVEnabledInMozilla").value_or(TRUE)) {
    CallSelector(library, "RemoveAllMozillaLumoPlugins");
  }
  return ok;
}

RedirectState RegKeyBranchStaticVersionKeysNeedUpdating() {
  const auto version = getLatestInstalledVersion(VersionKind::kPlugin);
  if (!version) return CannotTell(L"getLatestInstalledVersion (plugin) failed ");
  const auto home = getPluginHome(*version);
  if (!home) return CannotTell(L"getPluginHome failed ");

  const std::wstring server =
      Concat(*home, L"\\bin\\", IsNewPluginEnabled(*version) ? kIEPluginName : L"svsel.dll");
  if (HasStaleStaticClass(server)) {
    return NeedsUpdating(
        L" RegKeyBranchStaticVersionKeysNeedUpdating failed - szInProcServer32 is " + server);
  }
  if (IsInprocServerStale(kLegacyDynamicClsid, server, ClassScope::kMachine)) {
    return NeedsUpdating(L"RegKeyBranchCLSIDNeedsUpdating for legacy dynamic clsid failed ");
  }
  if (IsInprocServerStale(kDynamicClsid, server, ClassScope::kMachine)) {
    return NeedsUpdating(L"RegKeyBranchCLSIDNeedsUpdating for dynamic clsid failed ");
  }

  if (!getLatestInstalledVersion(VersionKind::kRuntime)) {
    return CannotTell(L"getLatestInstalledVersion (LRE) failed ");
  }
  const auto treatAs = GetLegacyClsidTreatAs();
  if (!treatAs) return NeedsUpdating(L"GetTreatAsValue failed ");
  if (EqualsNoCase(*treatAs, kLegacyDynamicClsid)) return RedirectState::kUpToDate;
  return NeedsUpdating(
      Concat(L" Mismatched TreatAs clsid: expected=", kLegacyDynamicClsid, L" actual=", *treatAs));
}

bool IsLegacyTreatAsNewer() {
  const auto treatAs = GetLegacyClsidTreatAs();
  return treatAs && std::is_gt(CompareNoCase(*treatAs, kTreatAsBaseline));
}

}  // namespace lumo
