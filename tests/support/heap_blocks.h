#pragma once

#include <windows.h>

#include <cstdlib>

#include "tests/support/import_swap.h"

namespace lumo {

// Counts the blocks that a loaded library allocates and doesn't free, for as long as this lives.
class HeapBlocks {
 public:
  explicit HeapBlocks(HMODULE library)
      : allocate_(library, "malloc", Allocate), free_(library, "free", Free) {}

  int count() const { return count_; }

 private:
  static void* Allocate(size_t size) {
    ++count_;
    return std::malloc(size);
  }

  static void Free(void* block) {
    count_ -= block != nullptr;
    std::free(block);
  }

  static inline int count_ = 0;
  const ImportSwap allocate_;
  const ImportSwap free_;
};

}  // namespace lumo
