// Starting other programs.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "platform/handles.h"
#include "platform/result.h"

namespace lumo {

// A started process. It runs on when this object is gone.
class Process {
 public:
  explicit Process(UniqueHandle handle) : handle_(std::move(handle)) {}
  // Takes over both handles of the record.
  explicit Process(const PROCESS_INFORMATION& started);

  // Null when the shell did what was asked without starting a process.
  HANDLE handle() const { return handle_.get(); }

  // Whether the process ended in that time.
  bool Wait(DWORD milliseconds = INFINITE) const;
  Result<DWORD> ExitCode() const;

 private:
  UniqueHandle handle_;
};

struct ProcessOptions {
  DWORD creationFlags = 0;
  bool inheritHandles = false;
  bool hidden = false;
  const wchar_t* directory = nullptr;  // null for the caller's
};

// Starts exactly that application: without one, nothing is guessed from the command line.
Result<Process> CreateProcessChecked(const std::wstring& application, std::wstring commandLine,
                                     const ProcessOptions& options = {});

// Starts the file through the shell, which may ask the user to elevate it. `verb` may be null.
Result<Process> StartThroughShell(const wchar_t* verb, const std::wstring& file,
                                  const std::wstring& parameters, int show);

// Starts the application without a window or a console and waits for it, at most that long. True
// when it was started, however it ends.
bool RunProcessHiddenAndWait(const std::wstring& application, std::wstring commandLine,
                             DWORD milliseconds);

}  // namespace lumo
