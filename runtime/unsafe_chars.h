#pragma once

#include <algorithm>
#include <string_view>

namespace lumo {

// Whether the text could break out of a line of the launch file or of a quoted argument: it holds
// something other than printable ASCII, a quotation mark or a percent sign, or ends in a backslash.
constexpr bool HasUnsafeChars(std::wstring_view text) {
  return text.ends_with(L'\\') || std::ranges::any_of(text, [](wchar_t unit) {
           return unit < L' ' || unit > L'~' || unit == L'"' || unit == L'%';
         });
}

}  // namespace lumo
