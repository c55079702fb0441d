// Runtime versions as numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

struct VersionNumber {
  uint16_t major = 0;
  uint16_t minor = 0;
  uint16_t micro = 0;
  uint16_t update = 0;

  bool operator==(const VersionNumber&) const = default;
};

// True for the empty text.
bool IsAllDigits(std::wstring_view text);

// Reads a.b.c or a.b.c_d. Nothing for any other text, or for a number above 65535.
std::optional<VersionNumber> ParseVersion(std::wstring_view text);

// 4, 3, 2 or 1 when the first field that differs is major, minor, micro or update and `a` has the
// greater one; the same negated when `b` has; 0 when they are equal.
int CompareVersion(VersionNumber a, VersionNumber b);

// Whether both texts are versions, and the same one.
bool VersionsEqual(std::wstring_view version, std::wstring_view other);

enum class MimeForm {
  kStatic,   // asks for exactly this version, which only 1.3.1 and later can do
  kDynamic,  // asks for its family
};

// The type under which a page embeds an applet for that version; empty when there is none.
std::wstring GetAppletMimeType(std::wstring_view version, MimeForm form);

}  // namespace lumo
