// Owners for what Windows hands out and wants back.
#pragma once

#include <windows.h>

#include <type_traits>
#include <utility>

namespace lumo {

// Owns one handle, and gives it back by calling `kClose`.
template <typename Handle, auto kClose>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {}
  Owned(Owned&& other) noexcept : handle_(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Owned() { reset(); }

  // False for both of the values with which Windows says "no handle".
  explicit operator bool() const {
    if constexpr (std::is_same_v<Handle, HANDLE>) {
      if (handle_ == INVALID_HANDLE_VALUE) return false;
    }
    return handle_ != Handle{};
  }

  Handle get() const { return handle_; }

  // The address through which a call stores a new handle.
  Handle* put() {
    reset();
    return &handle_;
  }

  [[nodiscard]] Handle release() { return std::exchange(handle_, Handle{}); }

  void reset(Handle handle = {}) {
    const bool held = static_cast<bool>(*this);
    const Handle old = std::exchange(handle_, handle);
    if (held) kClose(old);
  }

 private:
  Handle handle_{};
};

using UniqueHandle = Owned<HANDLE, CloseHandle>;

// Memory that a Windows function allocated with LocalAlloc.
template <typename Pointer>
using LocalMemory = Owned<Pointer, LocalFree>;

}  // namespace lumo
