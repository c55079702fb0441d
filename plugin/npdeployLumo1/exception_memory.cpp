// Where this library's exceptions are stored while they fly.
//
// The C++ runtime has a reserve of its own for a throw that finds the heap empty. On MinGW the
// reserve's lock is itself allocated at first use, so that very throw would end the browser. These
// four functions of the C++ ABI replace the runtime's, with a reserve that needs no lock.
#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

// The runtime keeps its record of an exception just before it. This is more than enough for that.
constexpr size_t kHeaderSize = 256;

struct Slot {
  alignas(16) char memory[kHeaderSize + 128];
  std::atomic_flag taken;
};
Slot g_reserve[32];

char* Allocate(size_t size) {
  if (void* memory = std::malloc(size)) return static_cast<char*>(std::memset(memory, 0, size));
  for (Slot& slot : g_reserve) {
    if (size <= sizeof slot.memory && !slot.taken.test_and_set()) {
      return static_cast<char*>(std::memset(slot.memory, 0, size));
    }
  }
  std::terminate();
}

void Free(void* memory) {
  for (Slot& slot : g_reserve) {
    if (memory == slot.memory) return slot.taken.clear();
  }
  std::free(memory);
}

}  // namespace

namespace __cxxabiv1 {

extern "C" void* __cxa_allocate_exception(size_t size) noexcept {
  return Allocate(kHeaderSize + size) + kHeaderSize;
}

extern "C" void __cxa_free_exception(void* exception) noexcept {
  Free(static_cast<char*>(exception) - kHeaderSize);
}

extern "C" __cxa_dependent_exception* __cxa_allocate_dependent_exception() noexcept {
  return reinterpret_cast<__cxa_dependent_exception*>(Allocate(kHeaderSize));
}

extern "C" void __cxa_free_dependent_exception(__cxa_dependent_exception* exception) noexcept {
  Free(exception);
}

}  // namespace __cxxabiv1
