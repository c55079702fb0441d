#pragma once

#include <windows.h>

#include <optional>
#include <utility>

namespace lumo {

// The Win32 error with which a call failed.
struct Failure {
  DWORD error;
};

// An optional that knows why it is empty, for the callers that report the reason.
template <typename T>
class Result : public std::optional<T> {
 public:
  Result(T value) : std::optional<T>(std::move(value)) {}
  Result(Failure failure) : error_(failure.error) {}

  // ERROR_SUCCESS when there is a value.
  DWORD error() const { return error_; }

 private:
  DWORD error_ = ERROR_SUCCESS;
};

}  // namespace lumo
