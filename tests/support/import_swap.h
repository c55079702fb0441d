// For the parts that Wine cannot play: a test puts a function of its own in place of a Windows one.
#pragma once

#include <windows.h>

namespace lumo {

// Swaps one entry of an import table for as long as it lives.
class [[nodiscard]] ImportSwap {
 public:
  // In a loaded library, for a function that it imports normally. To swap a delay-loaded one there,
  // swap the library's GetProcAddress before its first call.
  template <typename Function>
  ImportSwap(HMODULE module, const char* name, Function* replacement)
      : ImportSwap(FindEntry(module, name), reinterpret_cast<void*>(replacement)) {}

  ImportSwap(void** entry, void* replacement);
  ImportSwap(const ImportSwap&) = delete;
  ImportSwap& operator=(const ImportSwap&) = delete;
  ~ImportSwap();

 private:
  static void** FindEntry(HMODULE module, const char* name);

  void** entry_;
  void* original_;
};

// In a loaded library, for a function that it delay-loads and has not called yet: the library's
// GetProcAddress hands out the replacement in its place. One such swap at a time.
ImportSwap SwapDelayLoaded(HMODULE module, const char* name, void* replacement);

template <typename Function>
ImportSwap SwapDelayLoaded(HMODULE module, const char* name, Function* replacement) {
  return SwapDelayLoaded(module, name, reinterpret_cast<void*>(replacement));
}

}  // namespace lumo

// In the test program itself, delay-loaded or not, until the end of the scope:
//   SWAP_IMPORT(GetShellWindow, []() -> HWND { return nullptr; });
#define SWAP_IMPORT(name, ...)                                \
  void** name##Entry;                                         \
  asm("leaq __imp_" #name "(%%rip), %0" : "=r"(name##Entry)); \
  const ::lumo::ImportSwap name##Swap(                        \
      name##Entry, reinterpret_cast<void*>(static_cast<decltype(&::name)>(__VA_ARGS__)))
