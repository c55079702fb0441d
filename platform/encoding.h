// Conversion between wide and 8-bit text. A text is converted whole, a U+0000 inside it included,
// and what cannot be converted becomes a replacement character.
#pragma once

#include <string>
#include <string_view>

namespace lumo {

enum class Encoding : unsigned {
  kAnsi = 0,  // the system's code page
  kUtf8 = 65001,
};

std::wstring ToWide(std::string_view text, Encoding encoding);
std::string ToNarrow(std::wstring_view text, Encoding encoding);

// Takes each byte as the character of that number.
std::wstring WidenBytes(std::string_view bytes);

}  // namespace lumo
