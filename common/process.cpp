#include "common/process.h"

#include <shellapi.h>

#include "platform/tokens.h"

namespace lumo {
namespace {

STARTUPINFOW StartupInfo(bool hidden) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (hidden) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
  }
  return startup;
}

}  // namespace

Process::Process(const PROCESS_INFORMATION& started) : handle_(started.hProcess) {
  const UniqueHandle thread(started.hThread);
}

bool Process::Wait(DWORD milliseconds) const {
  return WaitForSingleObject(handle(), milliseconds) == WAIT_OBJECT_0;
}

Result<DWORD> Process::ExitCode() const {
  DWORD code = 0;
  if (!GetExitCodeProcess(handle(), &code)) return Failure{GetLastError()};
  return code;
}

Result<Process> CreateProcessChecked(const std::wstring& application, std::wstring commandLine,
                                     const ProcessOptions& options) {
  if (application.empty()) return Failure{ERROR_INVALID_PARAMETER};

  STARTUPINFOW startup = StartupInfo(options.hidden);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr,
                      options.inheritHandles, options.creationFlags, nullptr, options.directory,
                      &startup, &started)) {
    return Failure{GetLastError()};
  }
  return Process(started);
}

Result<Process> StartThroughShell(const wchar_t* verb, const std::wstring& file,
                                  const std::wstring& parameters, int show) {
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof request;
  request.fMask = SEE_MASK_NOCLOSEPROCESS;
  request.lpVerb = verb;
  request.lpFile = file.c_str();
  request.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  request.nShow = show;
  if (!ShellExecuteExW(&request)) return Failure{GetLastError()};
  return Process(UniqueHandle(request.hProcess));
}

bool RunProcessHiddenAndWait(const std::wstring& application, std::wstring commandLine,
                             DWORD milliseconds) {
  const auto token = OpenOwnToken(MAXIMUM_ALLOWED);
  if (!token || application.empty()) return false;

  STARTUPINFOW startup = StartupInfo(/*hidden=*/true);
  PROCESS_INFORMATION started{};
  if (!CreateProcessAsUserW(token->get(), application.c_str(), commandLine.data(), nullptr, nullptr,
                            FALSE, CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr, nullptr, &startup,
                            &started)) {
    return false;
  }
  Process(started).Wait(milliseconds);
  return true;
}

}  // namespace lumo
