// What the compiler's stack and buffer checks need at run time.
//
// Its own support library seeds the stack guard from a cryptographic provider, and so would load
// three libraries under the loader lock. These definitions keep that part of it out of the link.
#include <windows.h>

#include <intrin.h>

#include <bit>
#include <cstdint>

namespace {

// Windows' __fastfail, which MinGW lacks: it ends the process without running any handler.
[[noreturn]] void FailFast(unsigned reason) {
  asm volatile("int $0x29" : : "c"(reason));
  __builtin_unreachable();
}

}  // namespace

extern "C" {

uintptr_t __stack_chk_guard = 0;

void __stack_chk_fail() {
  FailFast(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE);
}

void __chk_fail() {
  FailFast(FAST_FAIL_RANGE_CHECK_FAILURE);
}

}  // extern "C"

namespace {

// Runs before every other initialiser, and must not check the guard that it changes.
[[gnu::constructor(101)]] __attribute__((no_stack_protector)) void SeedStackGuard() {
  const uintptr_t ingredients[] = {
      __rdtsc(),
      GetCurrentProcessId(),
      GetCurrentThreadId(),
      reinterpret_cast<uintptr_t>(&__stack_chk_guard),  // Windows places both at random
      reinterpret_cast<uintptr_t>(__builtin_frame_address(0)),
  };
  for (const uintptr_t ingredient : ingredients) {
    __stack_chk_guard = std::rotl(__stack_chk_guard, 13) ^ ingredient;
  }
}

}  // namespace
