#pragma once

#include <string>

#include "platform/library.h"
#include "platform/text.h"

namespace lumo {

// What an address or a version from outside can make of a message is cut to this length.
inline constexpr size_t kMaxMessageLength = 2047;

// A format of the string tables, filled in.
template <typename... Values>
std::wstring FormatResourceString(UINT id, const Values&... values) {
  return Format(LoadResourceString(id), values...).substr(0, kMaxMessageLength);
}

}  // namespace lumo
