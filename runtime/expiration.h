// When a build expires, and how long its user's answer to that holds. Times are seconds since 1970.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

enum class ExpirationDecision : uint32_t { kNone = 0, kUpdate = 1, kBlock = 2, kLater = 3 };

// Any text but exactly "update", "block" or "later" is no decision, and no decision has no text.
ExpirationDecision ParseDecision(std::wstring_view text);
std::wstring DecisionText(ExpirationDecision decision);

// The number that the text starts with, as "%llu" scans it; 0 when there is none.
uint64_t ParseSeconds(const std::wstring& text);

struct StoredDecision {
  ExpirationDecision decision = ExpirationDecision::kNone;
  bool suppressed = false;  // the user is not to be asked again
  uint64_t timestamp = 0;

  bool NeverLapses() const { return suppressed || timestamp == UINT64_MAX; }
};

// Whether the decision has outlived `ttl`, or else the default for its kind, or is dated more than
// a day ahead.
bool HasLapsed(const StoredDecision& stored, std::optional<uint64_t> ttl, int64_t now);

// Whether `now` is after 00:00 local time of a month/day/year date. False for any other text.
bool IsPastDate(std::wstring_view date, int64_t now);

}  // namespace lumo
