#include "tests/support/import_swap.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/support/image.h"

namespace lumo {
namespace {

void* Exchange(void** entry, void* function) {
  DWORD protection = 0;
  VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection);
  void* previous = std::exchange(*entry, function);
  VirtualProtect(entry, sizeof *entry, protection, &protection);
  return previous;
}

}  // namespace

ImportSwap::ImportSwap(void** entry, void* replacement)
    : entry_(entry), original_(Exchange(entry, replacement)) {}

ImportSwap::~ImportSwap() {
  Exchange(entry_, original_);
}

ImportSwap SwapDelayLoaded(HMODULE module, const char* name, void* replacement) {
  static std::string swappedName;
  static void* swappedFunction;
  swappedName = name;
  swappedFunction = replacement;
  return {module, "GetProcAddress", +[](HMODULE library, const char* wanted) -> FARPROC {
            // A name that is no more than a number is an ordinal.
            const bool isName = reinterpret_cast<uintptr_t>(wanted) > 0xFFFF;
            if (isName && swappedName == wanted) {
              return reinterpret_cast<FARPROC>(swappedFunction);
            }
            return GetProcAddress(library, wanted);
          }};
}

void** ImportSwap::FindEntry(HMODULE module, const char* name) {
  const Image image(module);
  for (const auto* library = image.imports(); library->Name; ++library) {
    const auto* names = image.At<IMAGE_THUNK_DATA>(library->OriginalFirstThunk);
    for (size_t i = 0; names[i].u1.AddressOfData; ++i) {
      if (!IMAGE_SNAP_BY_ORDINAL(names[i].u1.Ordinal) &&
          image.At<IMAGE_IMPORT_BY_NAME>(names[i].u1.AddressOfData)->Name == std::string(name)) {
        return image.At<void*>(library->FirstThunk) + i;
      }
    }
  }
  throw std::invalid_argument(std::string(name) + " is not imported");
}

}  // namespace lumo
