// The built-in rules for the arguments of a launched application's VM.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Whether it is one of the secure switches, or safe text that starts like one.
bool IsSecureVmSwitch(std::wstring_view argument);

struct SystemProperty {
  std::wstring_view name;
  std::wstring_view value;  // without the quotes around it
};

// Splits -Dname=value, into views of the argument. Nothing for any other, or one of a bad length.
std::optional<SystemProperty> ParsePropertyArgument(std::wstring_view argument);

// Whether both texts are safe, and the name is on the built-in list or has a secure prefix.
bool IsBuiltInSecureProperty(std::wstring_view name, std::wstring_view value);

// The names between the commas. Blanks after a comma, and an empty last name, are dropped.
std::vector<std::wstring> SplitPropertyNames(std::wstring_view list);

// Whether it is digits, the last of which may be any safe character instead, as in "128m".
bool IsNumericValue(std::wstring_view text);

// -1 when the text doesn't hold the character.
int FindCharIndex(std::wstring_view text, wchar_t character);

}  // namespace lumo
