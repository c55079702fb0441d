// The forgiving version numbers by which registry keys are ranked during set-up.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumo {

// Major, minor and micro. Triples compare in that order.
using VersionTriple = std::array<uint32_t, 3>;

// Reads up to three numbers between dots; an '_' is skipped, so 1.6.0_21 is {1, 6, 21}. A bad text
// is logged and gives false. Either way, only the numbers that were read to their end are stored.
bool ParseVersionTriple(std::wstring_view text, VersionTriple& triple);

// Whether a >= b. A missing number counts as 0, and a bad text as far as it could be read.
bool IsVersionAtLeast(std::wstring_view a, std::wstring_view b);

struct VersionQuad {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t micro = 0;
  uint32_t update = 0;

  bool operator==(const VersionQuad&) const = default;
};

// Splits a.b.c_d, taking the leading digits of each field. Nothing for a text without a '.', or of
// 16 characters or more.
std::optional<VersionQuad> ParseVersionQuad(std::wstring_view text);

}  // namespace lumo
