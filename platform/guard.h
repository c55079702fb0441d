// Keeps exceptions away from callers that are not ours. Every C entry point, window procedure and
// thread function runs its body through Guarded.
#pragma once

#include <exception>
#include <new>

namespace lumo {

// The guard below without its preparation of the thread, for DllMain until it has pinned the
// library. The state that the runtime sets up for a thread is never freed, and a library that
// refuses to load is unloaded at once, so each refusal would leave it behind. A throw in the body
// still sets it up, and if memory has run out by then, the runtime ends the process.
template <typename T, typename Body>
T GuardedUnprepared(T onFailure, T onOutOfMemory, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return onOutOfMemory;
  } catch (...) {
    return onFailure;
  }
}

// The body's result, or one of the two fallbacks when it throws.
template <typename T, typename Body>
T Guarded(T onFailure, T onOutOfMemory, Body&& body) noexcept {
  // The C++ runtime allocates a thread's exception state at its first use, and aborts if it can't.
  // Asking now keeps that from happening in the very throw that reports the lack of memory.
  [[maybe_unused]] const volatile int inFlight = std::uncaught_exceptions();
  return GuardedUnprepared(onFailure, onOutOfMemory, body);
}

template <typename T, typename Body>
T Guarded(T onFailure, Body&& body) noexcept {
  return Guarded(onFailure, onFailure, body);
}

// For a body without a result.
template <typename Body>
void Guarded(Body&& body) noexcept {
  Guarded(false, [&] {
    body();
    return true;
  });
}

}  // namespace lumo
