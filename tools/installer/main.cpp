// usage: standin-installer [--remove] [--home DIRECTORY]
// Installs the stand-in runtime of tools/runtime/layout.h, or removes it, without a word.
#include <windows.h>

#include <cstdlib>
#include <string_view>

#include "platform/guard.h"
#include "tools/installer/setup.h"

namespace {

enum ExitCode { kDone, kRegistrationFailed, kBadArguments, kSetupFailed };

ExitCode Run(int count, wchar_t** arguments) {
  lumo::standin::Runtime runtime;
  auto* action = lumo::standin::InstallRuntime;
  for (int index = 1; index < count; ++index) {
    const std::wstring_view option = arguments[index];
    if (option == L"--remove") {
      action = lumo::standin::RemoveRuntime;
    } else if (option == L"--home" && index + 1 < count) {
      runtime.home = arguments[++index];
    } else {
      return kBadArguments;
    }
  }
  return action(runtime, nullptr) ? kDone : kRegistrationFailed;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  return lumo::Guarded(kSetupFailed, [] { return Run(__argc, __wargv); });
}
