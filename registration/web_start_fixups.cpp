#include "registration/web_start_fixups.h"

#include <windows.h>

#include <psapi.h>

#include <span>

#include "common/process.h"
#include "common/product.h"
#include "platform/command_line.h"
#include "platform/text.h"
#include "platform/text_buffer.h"
#include "registration/file_paths.h"
#include "runtime/deploy_bin.h"

namespace lumo {
namespace {

constexpr DWORD kFixTimeoutMs = 180'000;
constexpr size_t kMaxProcesses = 1024;

void RunFix(const wchar_t* switches) {
  const std::wstring bin = GetDeployBin();
  if (bin.empty()) return;  // or else the launcher would come from the drive's root

  const std::wstring launcher = JoinPath(bin, kWebStartName);
  const auto process =
      CreateProcessChecked(launcher, QuoteArgument(launcher) + switches,
                           {.creationFlags = CREATE_NO_WINDOW, .directory = bin.c_str()});
  if (!process || process->Wait(kFixTimeoutMs)) return;
  TerminateProcess(process->handle(), 1);
  KillLp2LauncherProcesses();
}

bool IsLp2Launcher(HANDLE process) {
  const auto image = QueryText(MAX_PATH, [&](wchar_t* buffer, DWORD capacity) {
    return GetModuleFileNameExW(process, nullptr, buffer, capacity);
  });
  return image && image->ends_with(Concat(L"\\", kPluginLauncherName));
}

}  // namespace

void FixLumowsPermissions() {
  RunFix(L" -wait -fix -permissions -silent");
}

void FixLumowsShortcuts() {
  RunFix(L" -wait -fix -shortcut -silent");
}

void KillLp2LauncherProcesses() {
  DWORD ids[kMaxProcesses];
  DWORD bytes = 0;
  if (!EnumProcesses(ids, sizeof ids, &bytes)) return;
  for (const DWORD id : std::span(ids, bytes / sizeof(DWORD))) {
    const UniqueHandle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, id));
    if (process && IsLp2Launcher(process.get())) TerminateProcess(process.get(), 0);
  }
}

}  // namespace lumo
