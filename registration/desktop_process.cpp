#include "registration/desktop_process.h"

#include <optional>

#include "common/desktop_user.h"
#include "common/process.h"
#include "common/registration_log.h"
#include "common/system_checks.h"
#include "platform/library.h"
#include "registration/file_paths.h"

namespace lumo {
namespace {

std::nullopt_t NoProcess(std::wstring_view reason) {
  WriteDeployRegLog(reason);
  return std::nullopt;
}

std::optional<Process> StartWithToken(HANDLE user, const wchar_t* application,
                                      wchar_t* commandLine) {
  WriteDeployRegLog(L"RunAsDesktopUser - OnVistaOrLater, use CreateProcessWithTokenW");
  const Library library = LoadSystemLibrary(L"AdvAPI32.dll");
  if (!library) {
    return NoProcess(L"RunAsDesktopUser - CreateProcessWithTokenW could not load advapi32.dll");
  }
  auto* create =
      FindExport<decltype(CreateProcessWithTokenW)>(library.get(), "CreateProcessWithTokenW");
  if (!create) {
    return NoProcess(L"RunAsDesktopUser - CreateProcessWithTokenW could not GetProcAddress");
  }

  WriteDeployRegLog(L"RunAsDesktopUser - calling _CreateProcessWithTokenW");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!create(user, 0, application, commandLine, 0, nullptr, nullptr, &startup, &started)) {
    return NoProcess(L"RunAsDesktopUser: CreateProcessWithTokenW failed.");
  }
  return Process(started);
}

std::optional<Process> StartAsUser(HANDLE user, const wchar_t* application, wchar_t* commandLine) {
  WriteDeployRegLog(L"RunAsDesktopUser - OnWinXP, use CreateProcessAsUser");
  wchar_t desktop[] = L"winsta0\\default";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.lpDesktop = desktop;
  PROCESS_INFORMATION started{};
  if (!CreateProcessAsUserW(user, application, commandLine, nullptr, nullptr, FALSE,
                            CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                            &started)) {
    return NoProcess(L"RunAsDesktopUser: CreateProcessAsUser failed.");
  }
  return Process(started);
}

}  // namespace

uint32_t RunAsDesktopUser(const std::wstring& application, std::wstring commandLine) {
  if (application.empty()) return kDidNotRun;
  const UniqueHandle user = GetShellUserToken(L"RunAsDesktopUser");
  if (!user) return kDidNotRun;

  const auto start = IsVistaOrLater() ? StartWithToken : StartAsUser;
  const auto process = start(user.get(), application.c_str(), commandLine.data());
  if (!process || !process->Wait()) return kDidNotRun;
  return process->ExitCode().value_or(kDidNotRun);
}

}  // namespace lumo
