// Machines and accounts that Wine cannot be. Each pretence is played to one module, the test
// program by default, and lasts as long as its result lives.
#pragma once

#include <windows.h>

#include <map>

#include "platform/library.h"
#include "tests/support/import_swap.h"

namespace lumo {

ImportSwap PretendWindowsVersion(DWORD major, DWORD minor, HMODULE module = ThisModule());

// `level` is a SECURITY_MANDATORY_..._RID.
ImportSwap PretendIntegrity(DWORD level, HMODULE module = ThisModule());

ImportSwap PretendLocalSystem(HMODULE module = ThisModule());

// The clock, for WinInet's time-outs, which are far longer than a test: each one set through the
// result, swapped in for InternetSetOptionW, runs for that long instead. Another call changes the
// length for the time-outs set after it.
using SetOption = BOOL WINAPI(void* internet, DWORD option, void* value, DWORD size);
SetOption* QuickTimeOuts(DWORD milliseconds);
// The time-outs that were asked for since the last call: {handle type, option} → milliseconds.
std::map<std::pair<DWORD, DWORD>, DWORD> TakeTimeOuts();

// Makes a window of the test program the desktop shell's, for good.
void BecomeDesktopShell();

}  // namespace lumo
