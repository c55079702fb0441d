#pragma once

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "tests/support/import_swap.h"

namespace lumo {

// Counts the blocks that a loaded library allocates and doesn't free, for as long as this lives.
// Any of the library's threads may allocate meanwhile. Where `spares` is given, each malloc asks
// it first, and gets nothing when it says no, as when memory has run out.
class HeapBlocks {
 public:
  using Spares = bool (*)();

  explicit HeapBlocks(HMODULE library, Spares spares = nullptr)
      : policy_(spares),
        allocate_(library, "malloc", Allocate),
        allocateZeroed_(library, "calloc", AllocateZeroed),
        reallocate_(library, "realloc", Reallocate),
        duplicate_(library, "_strdup", Duplicate),
        free_(library, "free", Free) {}

  int count() const { return count_; }

 private:
  static void* Counted(void* block) {
    count_ += block != nullptr;
    return block;
  }

  // Set before the swaps and cleared after them, so that every allocation through them asks.
  struct Policy {
    explicit Policy(Spares spares) { spares_ = spares; }
    Policy(const Policy&) = delete;
    Policy& operator=(const Policy&) = delete;
    ~Policy() { spares_ = nullptr; }
  };

  static void* Allocate(size_t size) {
    const Spares spares = spares_;
    return spares && !spares() ? nullptr : Counted(std::malloc(size));
  }
  static void* AllocateZeroed(size_t count, size_t size) {
    return Counted(std::calloc(count, size));
  }
  static char* Duplicate(const char* text) { return static_cast<char*>(Counted(_strdup(text))); }

  // A size of 0 frees the block.
  static void* Reallocate(void* block, size_t size) {
    void* const moved = std::realloc(block, size);
    if (!block) return Counted(moved);
    count_ -= size == 0;
    return moved;
  }

  static void Free(void* block) {
    count_ -= block != nullptr;
    std::free(block);
  }

  static inline std::atomic<int> count_ = 0;
  static inline std::atomic<Spares> spares_ = nullptr;
  const Policy policy_;
  const ImportSwap allocate_;
  const ImportSwap allocateZeroed_;
  const ImportSwap reallocate_;
  const ImportSwap duplicate_;
  const ImportSwap free_;
};

}  // namespace lumo
