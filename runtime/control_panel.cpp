#include "runtime/control_panel.h"

#include "common/homes.h"
#include "common/process.h"
#include "common/product.h"
#include "platform/command_line.h"
#include "platform/text.h"
#include "runtime/runtime_lib_home.h"

namespace lumo {

bool WriteUserPropertyViaControlPanel(std::wstring_view name,
                                      std::optional<std::wstring_view> value) {
  const auto home = FindRuntimeLibHome();
  if (!home) return false;
  const std::wstring application = *home + L"\\bin\\lumow.exe";
  const std::wstring archive =
      GetPluginHomePath(kPluginVersion, PathForm::kShort).value_or(*home) + L"\\lib\\dplcore.jar";

  std::wstring commandLine =
      Concat(QuoteArgument(application), L" -cp ", QuoteArgument(archive), L" ", kControlPanelClass,
             L" -userConfig ", QuoteArgument(name));
  if (value) commandLine += L" " + QuoteArgument(*value);
  return RunProcessHiddenAndWait(application, commandLine, INFINITE);
}

}  // namespace lumo
