#include "platform/encoding.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace lumo {
namespace {

// Calls convert(sourceLength, target, capacity) once for the length and once for the text.
template <typename Target, typename Convert>
Target ConvertText(size_t sourceLength, Convert convert) {
  if (sourceLength == 0) return {};
  const int length =
      sourceLength > INT_MAX ? 0 : convert(static_cast<int>(sourceLength), nullptr, 0);
  if (length <= 0) throw std::length_error("text too long to convert");

  Target target(static_cast<size_t>(length), 0);
  convert(static_cast<int>(sourceLength), target.data(), length);
  return target;
}

}  // namespace

std::wstring ToWide(std::string_view text, Encoding encoding) {
  return ConvertText<std::wstring>(text.size(), [&](int length, wchar_t* target, int capacity) {
    return MultiByteToWideChar(static_cast<UINT>(encoding), 0, text.data(), length, target,
                               capacity);
  });
}

std::string ToNarrow(std::wstring_view text, Encoding encoding) {
  return ConvertText<std::string>(text.size(), [&](int length, char* target, int capacity) {
    return WideCharToMultiByte(static_cast<UINT>(encoding), 0, text.data(), length, target,
                               capacity, nullptr, nullptr);
  });
}

std::wstring WidenBytes(std::string_view bytes) {
  const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
  return {first, first + bytes.size()};
}

}  // namespace lumo
