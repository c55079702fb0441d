#pragma once

#include <string>
#include <string_view>

namespace lumo {

// The text in double quotes, escaped so that a Windows program reads it back as one argument.
std::wstring QuoteArgument(std::wstring_view text);

}  // namespace lumo
