#include "registration/newest_plugin.h"

#include <optional>

#include "common/dotted_version.h"
#include "common/product.h"
#include "common/registration_log.h"
#include "common/system_checks.h"
#include "runtime/deploy_bin.h"
#include "runtime/plugin_versions.h"

namespace lumo {
namespace {

std::wstring OrLog(const std::optional<std::wstring>& found, std::wstring_view failure) {
  if (!found) WriteDeployRegLog(failure);
  return found.value_or(L"");
}

RemainingPlugin Complete(RemainingPlugin plugin, RegView view, std::wstring_view homeFailure) {
  plugin.home = OrLog(getPluginHome(plugin.version, view), homeFailure);
  if (!plugin.home.empty()) plugin.bin = plugin.home + kBinDirectory;
  const std::wstring runtime = OrLog(getLatestInstalledVersion(VersionKind::kRuntime, view),
                                     L"UnregisterDeploy: No LRE exists on system");
  plugin.exists = !plugin.otherBitness && !plugin.home.empty() && !runtime.empty();
  return plugin;
}

RemainingPlugin FindInOnlyView() {
  RemainingPlugin plugin;
  plugin.version =
      OrLog(getLatestInstalledVersion(VersionKind::kPlugin), L"getLatestInstalledVersion FAIL");
  return Complete(plugin, RegView::kDefault, L"getPluginHome FAIL");
}

RemainingPlugin FindInBothViews() {
  const auto newest32 = getLatestInstalledVersion(VersionKind::kPlugin, RegView::k32Bit);
  const auto newest64 = getLatestInstalledVersion(VersionKind::kPlugin, RegView::k64Bit);
  // The process's own view, unless only the other one has a plug-in.
  const bool take32 = newest32.has_value() == newest64.has_value() ? IsWow64() : !newest64;

  RemainingPlugin plugin;
  plugin.otherBitness = take32 != IsWow64();
  plugin.version = OrLog(take32 ? newest32 : newest64,
                         L"UnregisterDeploy: getLatestInstalledVersion(plugin) FAIL");
  return Complete(plugin, take32 ? RegView::k32Bit : RegView::k64Bit,
                  L"UnregisterDeploy: getPluginHome FAIL");
}

}  // namespace

std::wstring FindBinToRegister() {
  const std::wstring version = OrLog(getLatestInstalledVersion(VersionKind::kPlugin),
                                     L"RegisterDeploy - getLatestInstalledVersion FAIL");
  const std::wstring home = OrLog(getPluginHome(version), L"RegisterDeploy - getPluginHome FAIL");
  if (!home.empty() && IsVersionAtLeast(version, kPluginVersion)) return home + kBinDirectory;
  return GetDeployBin();
}

RemainingPlugin FindRemainingPlugin() {
  return IsNativeAmd64() ? FindInBothViews() : FindInOnlyView();
}

}  // namespace lumo
