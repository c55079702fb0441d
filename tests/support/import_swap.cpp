#include "tests/support/import_swap.h"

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
