#include "runtime/expiration.h"

#include <ctime>
#include <cwchar>

#include "platform/text.h"

namespace lumo {
namespace {

constexpr uint64_t kClockTolerance = 86400;
constexpr uint64_t kDefaultLaterTtl = 604800;
constexpr uint64_t kDefaultTtl = 10;

constexpr struct {
  ExpirationDecision decision;
  std::wstring_view text;
} kDecisionTexts[] = {
    {ExpirationDecision::kUpdate, L"update"},
    {ExpirationDecision::kBlock, L"block"},
    {ExpirationDecision::kLater, L"later"},
};

int ParseDateField(std::wstring_view text) {
  return std::wcstol(std::wstring(text).c_str(), nullptr, 10);
}

}  // namespace

ExpirationDecision ParseDecision(std::wstring_view text) {
  for (const auto& row : kDecisionTexts) {
    if (row.text == text) return row.decision;
  }
  return ExpirationDecision::kNone;
}

std::wstring DecisionText(ExpirationDecision decision) {
  for (const auto& row : kDecisionTexts) {
    if (row.decision == decision) return std::wstring(row.text);
  }
  return {};
}

uint64_t ParseSeconds(const std::wstring& text) {
  return std::wcstoull(text.c_str(), nullptr, 10);
}

bool HasLapsed(const StoredDecision& stored, std::optional<uint64_t> ttl, int64_t now) {
  if (stored.NeverLapses()) return false;
  const bool isLater = stored.decision == ExpirationDecision::kLater;
  const uint64_t lifetime = ttl.value_or(isLater ? kDefaultLaterTtl : kDefaultTtl);

  // Both ends may wrap around, and are then times before 1970.
  const auto first = static_cast<int64_t>(stored.timestamp - kClockTolerance);
  const auto last = static_cast<int64_t>(stored.timestamp + lifetime);
  return now < first || now > last;
}

bool IsPastDate(std::wstring_view date, int64_t now) {
  const auto fields = Split(date, L'/');
  if (fields.size() != 3) return false;

  std::tm midnight{};
  midnight.tm_mon = ParseDateField(fields[0]) - 1;
  midnight.tm_mday = ParseDateField(fields[1]);
  midnight.tm_year = ParseDateField(fields[2]) - 1900;
  midnight.tm_isdst = -1;  // as the time zone has it on that day
  const std::time_t start = std::mktime(&midnight);
  return start != -1 && now > start;
}

}  // namespace lumo
