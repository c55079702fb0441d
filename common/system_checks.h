// Questions about the machine and the process. A question that cannot be asked is answered "no".
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace lumo {

// All zeros when Windows doesn't answer.
OSVERSIONINFOEXW WindowsVersion();

bool IsWinNT();

// These four are asked once and remembered.
bool IsXPOrLater();
bool IsVistaOrLater();
bool IsVistaRtmWorkstation();
bool IsWin8OrLater();

bool IsNativeAmd64();
// Whether this is a 32-bit process on 64-bit Windows.
bool IsWow64();

inline bool IsWow64OnAmd64() {
  return IsNativeAmd64() && IsWow64();
}

// Whether the process's integrity level is exactly "low". Safe under the loader lock.
bool IsLowIntegrity();
// Asked once and remembered.
bool IsLocalSystem();

// Whether the key of exactly that plug-in version selects the next-generation plug-in.
bool IsNewPluginEnabled(std::wstring_view version);

// All zeros when Windows doesn't answer. The sizes are in bytes.
MEMORYSTATUSEX QueryMemoryStatus();
inline uint64_t GetTotalPhys(const MEMORYSTATUSEX& status) {
  return status.ullTotalPhys;
}
inline uint64_t GetAvailPhys(const MEMORYSTATUSEX& status) {
  return status.ullAvailPhys;
}
inline uint64_t GetAvailVirtual(const MEMORYSTATUSEX& status) {
  return status.ullAvailVirtual;
}

// Asks whichever of the next two this version of Windows answers truly.
bool IsWorkstationLocked();
bool IsConsoleSessionLocked();
bool IsInputDesktopLocked();

}  // namespace lumo
