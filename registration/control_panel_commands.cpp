#include "registration/control_panel_commands.h"

#include "common/process.h"
#include "common/product.h"
#include "common/registration_log.h"
#include "platform/text.h"
#include "registration/command_buffer.h"
#include "registration/desktop_process.h"
#include "registration/file_paths.h"
#include "registration/install_hints.h"
#include "runtime/deploy_bin.h"

namespace lumo {
namespace {

constexpr uint32_t kHighestSecurityLevel = 4;

struct Query {
  QueryKind kind;
  bool (*isSelected)(const InstallHints*);
  uint32_t (*run)(const InstallHints&);
};

constexpr Query kQueries[] = {
    {QueryUserWebLumoStatus, isUserWebLumoStatusHint,
     [](const InstallHints&) { return getUserWebLumoStatus(); }},
    {QueryUserPreviousDecisionsExist, isUserPreviousDecisionsExistQuery,
     [](const InstallHints& hints) {
       return getUserPreviousDecisionsExist(hints.PreviousDecisionsArgument);
     }},
    {QueryClearUserPreviousDecisions, isClearUserPreviousDecisionsQuery,
     [](const InstallHints& hints) {
       return clearUserPreviousDecisions(hints.PreviousDecisionsArgument);
     }},
    {QueryResetUserPreviousDecisionsDate, isResetUserPrevousDecisionsQuery,
     [](const InstallHints&) { return resetUserPreviousDecisionsDate(); }},
    {QuerySystemConfig, isSystemConfigQuery,
     [](const InstallHints& hints) { return setSystemConfig(hints.SystemConfigText); }},
};

std::wstring Launcher(const std::wstring& bin) {
  return JoinPath(bin, L"lumow.exe");
}

// What follows the launcher's own name on its command line.
std::wstring LauncherArguments(const std::wstring& bin, std::wstring_view arguments) {
  return Concat(L" -cp \"", JoinPath(bin, L"..\\lib\\dplcore.jar"), L"\" ", kControlPanelClass,
                L" ", arguments);
}

}  // namespace

uint32_t execLCPCmd(std::wstring_view arguments) {
  const std::wstring bin = GetDeployBin();
  // The leading blank gives the launcher an empty name, so that "-cp" is still its first argument.
  const std::wstring commandLine = LauncherArguments(bin, arguments);
  WriteDeployRegLog(L"execLCPCmd new cmd: " + commandLine);
  return RunAsDesktopUser(Launcher(bin), commandLine);
}

uint32_t getUserWebLumoStatus() {
  return execLCPCmd(L"-getUserWebLumoStatus");
}

uint32_t getUserPreviousDecisionsExist(uint32_t argument) {
  return execLCPCmd(Format(L"-getUserPreviousDecisionsExist %d", argument));
}

uint32_t clearUserPreviousDecisions(uint32_t argument) {
  return execLCPCmd(Format(L"-clearUserPreviousDecisions %d", argument));
}

uint32_t resetUserPreviousDecisionsDate() {
  return execLCPCmd(L"-resetUserPreviousDecisionsDate");
}

uint32_t setSystemConfig(const wchar_t* text) {
  return execLCPCmd(Concat(L"-systemConfig ", text ? text : L""));
}

bool RunQueryHints(const InstallHints* hints, CommandBuffer* commands) {
  bool ok = true;
  for (const Query& query : kQueries) {
    if (!query.isSelected(hints)) continue;
    const uint32_t answer = query.run(*hints);
    const bool ran = answer != kDidNotRun;
    AddQueryCommand(commands, ran ? Necessity::kRequired : Necessity::kOptional, query.kind,
                    answer);
    ok &= ran;
  }
  return ok;
}

bool setSecurityLevel(const InstallHints* hints) {
  const uint32_t level = getSecurityLevelHint(hints);
  if (level == 0) {
    WriteDeployRegLog(L"setSecurityLevel - no hints");
    return true;
  }
  if (level > kHighestSecurityLevel) {
    WriteDeployRegLog(L"setSecurityLevel - unsupported level: ");
    return false;
  }

  const std::wstring bin = GetDeployBin();
  const std::wstring commandLine = Concat(
      L"\"", Launcher(bin), L"\"", LauncherArguments(bin, Format(L"-setSecurityLevel %d", level)));
  WriteDeployRegLog(L"setSecurityLevel cmd: " + commandLine);
  return LogOkFail(RunProcessHiddenAndWait(Launcher(bin), commandLine, /*milliseconds=*/0),
                   L"setSecurityLevel - ExecCommandEx ");
}

}  // namespace lumo
