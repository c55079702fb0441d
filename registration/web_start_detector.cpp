#include "registration/web_start_detector.h"

#include <objbase.h>

#include "common/process.h"
#include "common/registration_log.h"
#include "platform/command_line.h"
#include "platform/encoding.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "registration/file_paths.h"

namespace lumo {
namespace {

// With an empty bin this is a path from the drive's root, where any user may put a file. It is
// then only ever logged.
std::wstring DetectorPath(const std::wstring& bin) {
  return bin + L"\\wsprobe.dll";
}

bool CallInProcess(const std::wstring& bin, ServerAction action) {
  const std::wstring path = DetectorPath(bin);
  Library detector(bin.empty() ? nullptr : LoadLibraryW(path.c_str()));
  if (!detector) {
    const DWORD error = bin.empty() ? ERROR_MOD_NOT_FOUND : GetLastError();
    WriteDeployRegLog(Format(L"Failed to load [%s], error code %lu", path, error));
    return false;
  }

  const char* const name =
      action == ServerAction::kRegister ? "DllRegisterServer" : "DllUnregisterServer";
  auto* const entry = FindExport<HRESULT WINAPI()>(detector.get(), name);
  if (!entry) {
    WriteDeployRegLog(L"Failed to get proc address: " + WidenBytes(name));
    return false;
  }
  const HRESULT result = entry();
  detector.reset();
  CoFreeUnusedLibraries();
  return SUCCEEDED(result);
}

DWORD RunToEnd(const std::wstring& program, const std::wstring& parameters) {
  constexpr DWORD kNotRun = 1;
  const auto process = StartThroughShell(L"open", program, parameters, SW_SHOWNORMAL);
  return process && process->Wait() ? process->ExitCode().value_or(kNotRun) : kNotRun;
}

bool CallThroughRegsvr32(const std::wstring& bin, ServerAction action) {
  const std::wstring path = DetectorPath(bin);
  const WORD machine =
      bin.empty() ? 0 : GetImageMachine("wsprobe.dll", ToNarrow(bin, Encoding::kAnsi));
  if (machine != IMAGE_FILE_MACHINE_AMD64 && machine != IMAGE_FILE_MACHINE_I386) {
    WriteDeployRegLog(
        Format(L"Unexpected machine type from [%s], machine type: %d", path, machine));
    return false;
  }

  const std::wstring system = machine == IMAGE_FILE_MACHINE_AMD64 ? SystemDirectory().value_or(L"")
                                                                  : Wow64SystemDirectory();
  const std::wstring program = system + L"\\regsvr32.exe";
  const std::wstring parameters =
      Concat(L"/s ", action == ServerAction::kUnregister ? L"/u " : L"", QuoteArgument(path));
  const DWORD exitCode = system.empty() ? 1 : RunToEnd(program, parameters);
  if (exitCode == 0) return true;
  WriteDeployRegLog(Format(L"regsvr32.exe error [%s], error code: %lu", program, exitCode));
  return false;
}

}  // namespace

bool RegisterDllServer(const std::wstring& bin, ServerAction action, bool otherBitness,
                       RegistrationFlags flags) {
  if (flags.webDisabled) action = ServerAction::kUnregister;
  return otherBitness ? CallThroughRegsvr32(bin, action) : CallInProcess(bin, action);
}

}  // namespace lumo
