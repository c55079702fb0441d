#include "runtime/setup_repair.h"

#include "common/process.h"
#include "common/product.h"
#include "common/system_checks.h"
#include "platform/text.h"
#include "runtime/plugin_versions.h"

namespace lumo {

RepairResult RunStaticVersionAgent() {
  const auto version = getLatestInstalledVersion(VersionKind::kPlugin);
  // Compared as text, so 11.13.0 passes for later than 11.121.0.
  if (!version || std::is_gt(CompareNoCase(kPluginVersion, *version))) {
    return RepairResult::kAgentNotRun;
  }
  const auto home = getPluginHome(*version);
  if (!home) return RepairResult::kAgentNotRun;

  const std::wstring parameters =
      Concat(L"-high -lpisetup -register", IsNewPluginEnabled(*version) ? L" -new" : L" -old");
  const auto agent = StartThroughShell(IsVistaOrLater() ? L"runas" : L"open",
                                       *home + L"\\bin\\verguard.exe", parameters, SW_SHOWNORMAL);
  if (!agent) return RepairResult::kAgentNotRun;
  if (agent->handle()) agent->Wait();
  return RepairResult::kAgentRan;
}

}  // namespace lumo
