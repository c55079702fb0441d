#include "runtime/expiration_dialog.h"

#include <tuple>

#include "common/process.h"
#include "common/product.h"
#include "common/system_checks.h"
#include "platform/command_line.h"
#include "platform/foreign_call.h"
#include "platform/library.h"
#include "runtime/runtime_lib_home.h"

namespace lumo {
namespace {

// dplcore.dll's class, as Microsoft's compiler lays it out. It cannot be declared with virtual
// functions: for one that returns a record, GCC passes `this` and the record the other way round.
struct DeployUIToolkit {
  struct Operations {
    void* first;
    ExpirationDialogResult* (*askExpirationQuestion)(DeployUIToolkit*, ExpirationDialogResult*);
    void (*runAction)(DeployUIToolkit*);
  };
  const Operations* operations;
};

// static DeployUIToolkit& DeployUIToolkit::GetToolkit()
constexpr char kGetToolkit[] = "?GetToolkit@DeployUIToolkit@@SAAEAV1@XZ";

// Hands the toolkit of that runtime to `use`. False when there is none, or when it throws.
template <typename Use>
bool WithToolkit(const std::wstring& home, Use use) {
  // The loader would not look for the toolkit's C runtime beside it. This stays loaded for good.
  LoadLibraryW((home + L"\\bin\\vcruntime140.dll").c_str());
  Library core(LoadLibraryW((home + L"\\bin\\dplcore.dll").c_str()));
  auto* getToolkit = FindExport<DeployUIToolkit*()>(core.get(), kGetToolkit);
  if (!getToolkit) return false;
  if (TryForeignCall([&] { use(getToolkit()); })) return true;

  // It was cut short, and may have left windows or threads that still need its code.
  std::ignore = core.release();
  return false;
}

ExpirationDialogResult AskInProcess(const std::wstring& home) {
  ExpirationDialogResult answer;
  const bool answered = WithToolkit(home, [&](DeployUIToolkit* toolkit) {
    toolkit->operations->askExpirationQuestion(toolkit, &answer);
  });
  return answered ? answer : ExpirationDialogResult();
}

// 1 to 3 are the decisions, and 4 to 6 the same with "do not ask again".
ExpirationDialogResult AnswerOfExitCode(DWORD code) {
  constexpr DWORD kDecisions = 3;
  if (code < 1 || code > 2 * kDecisions) return {};
  const bool suppress = code > kDecisions;
  return {.decision = static_cast<ExpirationDecision>(suppress ? code - kDecisions : code),
          .suppress = suppress,
          .stored = 1};
}

ExpirationDialogResult AskThroughLauncher(const std::wstring& home) {
  const std::wstring launcher = home + L"\\bin\\lp2launcher.exe";
  const auto process = CreateProcessChecked(launcher, QuoteArgument(launcher) + L" -sled");
  if (!process || !process->Wait()) return {};
  return AnswerOfExitCode(process->ExitCode().value_or(0));
}

std::wstring ToolkitHome() {
  return GetPluginHomeByVersion(kPluginVersion, PathForm::kShort);
}

}  // namespace

// A process of low integrity could not store the answer, so there the launcher asks and stores.
ExpirationDialogResult ShowExpirationDialog() {
  const std::wstring home = ToolkitHome();
  if (home.empty()) return {};
  return IsLowIntegrity() ? AskThroughLauncher(home) : AskInProcess(home);
}

void RunDeployToolkitAction() {
  const std::wstring home = ToolkitHome();
  if (home.empty()) return;
  WithToolkit(home, [](DeployUIToolkit* toolkit) { toolkit->operations->runAction(toolkit); });
}

}  // namespace lumo
