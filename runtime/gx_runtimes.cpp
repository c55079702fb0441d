#include "runtime/gx_runtimes.h"

#include "platform/environment.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "runtime/version_pattern.h"

namespace lumo {
namespace {

constexpr wchar_t kGxRuntimesKey[] = L"SOFTWARE\\Brenvik\\LumoGX";
constexpr wchar_t kOldestGxRuntime[] = L"1.9.0";

}  // namespace

std::wstring GetInstalledLumoGxVersion(std::wstring_view pattern) {
  if (IsEnvironmentSet(L"FORCED_GX_ROOT")) return L"2.0+";

  std::wstring best;
  for (const std::wstring& name : RegKey::Open(HKEY_LOCAL_MACHINE, kGxRuntimesKey).Subkeys()) {
    const bool isCandidate =
        std::is_gteq(CompareNoCase(name, kOldestGxRuntime)) && VersionMatchesPattern(name, pattern);
    if (isCandidate && name > best) best = name;
  }
  return best;
}

}  // namespace lumo
