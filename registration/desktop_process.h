#pragma once

#include <cstdint>
#include <string>

namespace lumo {

// The exit code of a program that did not run.
inline constexpr uint32_t kDidNotRun = 0xFFFFFFFF;

// Runs the application as the user at the desktop rather than as the installer's account, waits for
// as long as it takes, and gives its exit code. Logs every failure but that of an empty path.
uint32_t RunAsDesktopUser(const std::wstring& application, std::wstring commandLine);

}  // namespace lumo
