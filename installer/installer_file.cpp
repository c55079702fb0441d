#include "installer/installer_file.h"

#include <string_view>
#include <utility>

#include "common/file_checks.h"
#include "common/process.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/modal_dialog.h"
#include "platform/paths.h"
#include "platform/threads.h"
#include "resources/resource_ids.h"

namespace lumo {
namespace {

constexpr DWORD kElevationRequired = 740;  // the error, which MinGW's headers lack
constexpr uint64_t kLeastFreeKB = 100 * 1024;
constexpr size_t kRootLength = 3;  // "C:\"

std::wstring WithExtension(std::wstring path, std::wstring_view extension) {
  return path.replace(path.size() - extension.size(), extension.size(), extension);
}

Result<Process> StartInstaller(const std::wstring& path, const std::wstring& arguments) {
  auto started = CreateProcessChecked(path, QuoteArgument(path) + L" " + arguments);
  if (started) return started;
  if (started.error() != kElevationRequired) {
    ShowAbortDialog();
    return started;
  }
  // Only the shell can ask for consent. A user who refuses it needs no dialog of ours.
  auto elevated = StartThroughShell(nullptr, path, arguments, SW_SHOW);
  if (!elevated || !elevated->handle()) return Failure{kElevationRequired};
  return elevated;
}

DWORD RunToEnd(const std::wstring& path, const std::wstring& arguments, UniqueHandle checked) {
  const auto installer = StartInstaller(path, arguments);
  checked.reset();
  if (!installer) return installer.error();
  WaitDispatchingMessages(installer->handle());
  const auto exitCode = installer->ExitCode();
  return exitCode.value_or(exitCode.error());
}

}  // namespace

uint64_t GetFreeDiskSpaceKB(const std::wstring& root) {
  DWORD sectorsPerCluster = 0;
  DWORD bytesPerSector = 0;
  DWORD freeClusters = 0;
  DWORD clusters = 0;
  if (!GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                         &clusters)) {
    return 0;
  }
  return uint64_t{freeClusters} * sectorsPerCluster * bytesPerSector / 1024;
}

std::optional<std::wstring> ChooseInstallerTempPath() {
  const auto directory = TempDirectory();
  if (directory && GetFreeDiskSpaceKB(directory->substr(0, kRootLength)) < kLeastFreeKB) {
    ShowSimpleDialog(IDD_DISK_SPACE);
    return std::nullopt;
  }
  // The .tmp file of a name that is taken stays, so that the name isn't offered again.
  while (const auto reserved = directory ? CreateTempFile(*directory, L"lre") : std::nullopt) {
    std::wstring path = WithExtension(*reserved, L".exe");
    if (!PathExists(path)) return path;
  }
  ShowAbortDialog();
  return std::nullopt;
}

DWORD RunInstaller(const std::wstring& path, const std::wstring& arguments, UniqueHandle checked) {
  const DWORD result = RunToEnd(path, arguments, std::move(checked));
  DeleteInstallerFiles(path);
  return result;
}

void DeleteInstallerFiles(const std::wstring& path) {
  constexpr std::wstring_view kReservation = L".tmp";
  DeleteFileW(path.c_str());
  if (path.size() >= kReservation.size()) DeleteFileW(WithExtension(path, kReservation).c_str());
}

void ShowAbortDialog() {
  ShowSimpleDialog(IDD_ABORT);
}

}  // namespace lumo
