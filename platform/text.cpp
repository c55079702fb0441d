#include "platform/text.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>

namespace lumo {
namespace {

wchar_t LowerCaseOf(wchar_t character) {
  const bool isUpperCase = character >= L'A' && character <= L'Z';
  return isUpperCase ? static_cast<wchar_t>(character - L'A' + L'a') : character;
}

}  // namespace

std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator) {
  std::vector<std::wstring_view> pieces;
  for (;;) {
    const size_t end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::wstring_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

std::wstring ToLowerCase(std::wstring_view text) {
  std::wstring lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerCaseOf);
  return lowered;
}

std::strong_ordering CompareNoCase(std::wstring_view a, std::wstring_view b) {
  return std::lexicographical_compare_three_way(
      a.begin(), a.end(), b.begin(), b.end(),
      [](wchar_t x, wchar_t y) { return LowerCaseOf(x) <=> LowerCaseOf(y); });
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  return std::is_eq(CompareNoCase(a, b));
}

// These are the system's own functions, whose "%s" is wide. MinGW's swprintf reads it as narrow.
std::wstring detail::FormatValues(const wchar_t* format, ...) {
  va_list values;
  va_start(values, format);
  const int length = _vscwprintf(format, values);
  va_end(values);

  std::wstring text(static_cast<size_t>(std::max(length, 0)), L'\0');
  va_start(values, format);
  _vsnwprintf(text.data(), text.size(), format, values);
  va_end(values);
  return text;
}

}  // namespace lumo
