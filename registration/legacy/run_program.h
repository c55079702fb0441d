#pragma once

#include <windows.h>

#include <string>

namespace lumo {

struct RunOptions {
  bool wait = false;    // without a limit
  bool show = false;    // its window
  bool detach = false;  // from every console
};

// Starts the application with the caller's inheritable handles. Gives its exit code, STILL_ACTIVE
// while it runs, or the Win32 error when it could not be started or asked.
DWORD RunProgram(const std::wstring& application, const std::wstring& commandLine,
                 const RunOptions& options);

}  // namespace lumo
