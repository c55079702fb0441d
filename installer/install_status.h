#pragma once

#include <cstdint>

namespace lumo {

// What a page's callback is told. Beyond these, 20000 + N says that the installer exited with N.
enum class InstallStatus : uint32_t {
  kInstalled = 0,  // or already there
  kInProgress = 10001,
  kDownloadFailed = 10002,
  kPrerequisitesNotMet = 10005,
  kFailed = 10006,
  kDeclined = 10007,
};

constexpr InstallStatus StatusOfExitCode(uint32_t exitCode) {
  if (exitCode == 0) return InstallStatus::kInstalled;
  // The sum wraps round, and must not come out as a success or as progress.
  const InstallStatus status{20000 + exitCode};
  return status < InstallStatus::kDownloadFailed ? InstallStatus::kFailed : status;
}

}  // namespace lumo
