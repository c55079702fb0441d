// Runtime versions as text. The order here is that of the code units, on which pages and manifests
// have come to rely: 1.6.0_10 is below 1.6.0_9.
#pragma once

#include <string_view>

namespace lumo {

enum class VersionMatch {
  kExact,    // a is b, or b followed by ".0" or ".0.0"
  kPrefix,   // a begins with b
  kAtLeast,  // a is b or sorts after it
};

bool CompareVersionStrings(std::wstring_view a, std::wstring_view b, VersionMatch match);

// "1.6+" asks for that version or a later one, "1.6*" for one that begins so, and "1.6" for that or
// a later one that begins with the same first number. The empty pattern asks for any version, and
// one of more than 2047 characters for none.
bool VersionMatchesPattern(std::wstring_view version, std::wstring_view pattern);

// The version that a pattern names: the pattern without a final '+' or '*'.
std::wstring_view PatternVersion(std::wstring_view pattern);

}  // namespace lumo
