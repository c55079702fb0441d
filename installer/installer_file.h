// The downloaded installer: where it goes, running it, and removing it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/handles.h"

namespace lumo {

// 0 when the drive doesn't say.
uint64_t GetFreeDiskSpaceKB(const std::wstring& root);

// An unused lreXXXX.exe in the temporary directory, reserved by an empty lreXXXX.tmp. Nothing,
// after a dialog has said so, when there is no room or no name.
std::optional<std::wstring> ChooseInstallerTempPath();

// Runs the installer to its end, elevated if Windows demands that, and deletes it. Gives its exit
// code, or the Win32 error that kept it from starting. `checked`, the file held open since its
// checks, is let go of once the installer has started, when the system itself keeps it as it is.
DWORD RunInstaller(const std::wstring& path, const std::wstring& arguments, UniqueHandle checked);

// Deletes the installer and the file that reserved its name.
void DeleteInstallerFiles(const std::wstring& path);

void ShowAbortDialog();

}  // namespace lumo
