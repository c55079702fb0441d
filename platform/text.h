// Joining, splitting, comparing and formatting wide text. No locale takes part in any of it.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lumo {

// Joins any mix of strings, views and literals.
template <typename... Pieces>
std::wstring Concat(const Pieces&... pieces) {
  std::wstring text;
  (text.append(pieces), ...);
  return text;
}

// The pieces between the separators, empty ones included. They point into `text`.
std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator);

// The text before the first of `stops`, or all of it.
constexpr std::wstring_view UpTo(std::wstring_view text, std::wstring_view stops) {
  return text.substr(0, text.find_first_of(stops));
}

constexpr bool Contains(std::wstring_view text, std::wstring_view part) {
  return text.find(part) != std::wstring_view::npos;
}

constexpr bool IsDigit(wchar_t character) {
  return character >= L'0' && character <= L'9';
}

// Here "case" means that of the letters A to Z.
std::wstring ToLowerCase(std::wstring_view text);
std::strong_ordering CompareNoCase(std::wstring_view a, std::wstring_view b);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

namespace detail {

std::wstring FormatValues(const wchar_t* format, ...);

inline const wchar_t* FormatValue(const std::wstring& text) {
  return text.c_str();
}

template <typename T>
auto FormatValue(T value) requires std::is_arithmetic_v<T> || std::is_same_v<T, const wchar_t*> {
  return value;
}

}  // namespace detail

// printf into a string of whatever length it takes. "%s" takes a wide string or a literal.
template <typename... Values>
std::wstring Format(const std::wstring& format, const Values&... values) {
  return detail::FormatValues(format.c_str(), detail::FormatValue(values)...);
}

}  // namespace lumo
