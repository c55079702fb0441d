#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace lumo {

// The text that query(buffer, capacity) writes, for the many Windows functions that answer with
// its length, with 0 on failure, and with the capacity or more when it doesn't fit.
template <typename Query>
std::optional<std::wstring> QueryText(DWORD capacity, Query query) {
  std::wstring text(capacity, L'\0');
  const DWORD length = query(text.data(), capacity);
  if (length == 0 || length >= capacity) return std::nullopt;
  text.resize(length);
  return text;
}

}  // namespace lumo
