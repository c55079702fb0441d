#pragma once

#include <windows.h>

#include <functional>

namespace lumo {

// Runs the body on a thread that nobody joins. This module stays loaded until the thread has
// ended, and an exception ends only the thread. False when it cannot be started.
bool StartThread(std::function<void()> body);

// Waits without a time limit, and keeps the calling thread's windows answering meanwhile. False
// when the wait itself fails.
bool WaitDispatchingMessages(HANDLE object);

}  // namespace lumo
