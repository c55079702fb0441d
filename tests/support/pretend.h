// Machines and accounts that Wine cannot be. Each pretence is played to one module, the test
// program by default, and lasts as long as its result lives.
#pragma once

#include <windows.h>

#include "platform/library.h"
#include "tests/support/import_swap.h"

namespace lumo {

ImportSwap PretendWindowsVersion(DWORD major, DWORD minor, HMODULE module = ThisModule());

// `level` is a SECURITY_MANDATORY_..._RID.
ImportSwap PretendIntegrity(DWORD level, HMODULE module = ThisModule());

ImportSwap PretendLocalSystem(HMODULE module = ThisModule());

// Makes a window of the test program the desktop shell's, for good.
void BecomeDesktopShell();

}  // namespace lumo
