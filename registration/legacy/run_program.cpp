/*
 * Starts a program, waits for it if asked, and folds its exit code and any Win32 error into one
 * DWORD, so a caller can't tell the two apart by the value alone.
 */
#include "registration/legacy/run_program.h"

#include "common/process.h"

namespace lumo {

DWORD RunProgram(const std::wstring& application, const std::wstring& commandLine,
                 const RunOptions& options) {
  const DWORD flags = options.detach ? CREATE_NO_WINDOW | DETACHED_PROCESS : 0;
  const auto process = CreateProcessChecked(
      application, commandLine,
      {.creationFlags = flags, .inheritHandles = true, .hidden = !options.show});
  if (!process) return process.error();

  if (options.wait) process->Wait();
  const auto exitCode = process->ExitCode();
  return exitCode.value_or(exitCode.error());
}

}  // namespace lumo
