// Starting an application for a page. Nothing here waits for the launcher.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/launch_file.h"

namespace lumo {

enum class LaunchResult {
  kStarted = 0,
  kNoTempFile = 1,
  kFileNotOpened = 2,
  kFileNotWritten = 4,
  kFileNotClosed = 5,
  kNoLauncherCommand = 6,
  kLauncherNotStarted = 7,
  kWebStartTooOld = 8,  // or missing
  kUnsafeCharacters = 9,
  kNoUrl = 10,
  kNoPluginLauncher = 11,
};

// Writes a launch file into the temporary directory and starts a launcher on it. The file stays,
// since the launcher reads it in its own time.
LaunchResult LaunchWithLaunchFile(std::optional<std::wstring_view> jnlpHref,
                                  std::wstring_view docBase, std::wstring_view embedded,
                                  const LaunchParams& params);

bool IsWebStart10_4OrLater();

// Starts the lumows.exe that opens JNLP files, or the one beside the LP2 launcher that does; only
// one that the association names by its full path.
LaunchResult StartWebStartLauncher(std::wstring_view launchFile);

// Starts the LP2 launcher of the runtime whose Internet Explorer control this process has loaded.
LaunchResult StartPluginLauncher(std::wstring_view launchFile);

}  // namespace lumo
