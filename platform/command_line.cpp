#include "platform/command_line.h"

namespace lumo {

// Backslashes are plain characters except before a quote, where each needs another.
std::wstring QuoteArgument(std::wstring_view text) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t character : text) {
    if (character == L'"') quoted.append(backslashes + 1, L'\\');
    backslashes = character == L'\\' ? backslashes + 1 : 0;
    quoted += character;
  }
  quoted.append(backslashes, L'\\');
  quoted += L'"';
  return quoted;
}

}  // namespace lumo
