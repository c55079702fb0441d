// Whatever links this layer takes its delay-loaded libraries from the system directory only, and
// gets an exception from any call that cannot be bound.
#pragma once

#include <windows.h>

#include <delayimp.h>

namespace lumo {

// Traces the import and throws a _com_error of 0x806D0001 | the load's last error.
[[noreturn]] FARPROC WINAPI DelayLoadFailureHook(unsigned notification, DelayLoadInfo* import);

}  // namespace lumo
