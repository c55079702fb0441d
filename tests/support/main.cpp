#include <windows.h>

#include <gmock/gmock.h>

#include <cstdio>

#include "platform/environment.h"
#include "tools/browser/browser.h"

namespace {

// Left to itself, a crash would wait for a debugger.
LONG WINAPI ExitOnCrash(EXCEPTION_POINTERS* crash) {
  std::printf("Crashed with exception %08lx at %p\n", crash->ExceptionRecord->ExceptionCode,
              crash->ExceptionRecord->ExceptionAddress);
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int main(int count, char** arguments) {
  if (!lumo::IsEnvironmentSet(L"LUMO_THROWAWAY_MACHINE")) {
    std::puts("These tests change the registry and the disk. Run them through scripts/test.");
    return EXIT_FAILURE;
  }
  SetUnhandledExceptionFilter(ExitOnCrash);
  // Tests show dialogs from threads of their own, as the plug-in does in a browser that has had
  // windows for long.
  lumo::browser::StartWindowSystem();
  testing::InitGoogleMock(&count, arguments);
  return RUN_ALL_TESTS();
}
