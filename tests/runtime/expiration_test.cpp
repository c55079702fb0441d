#include "runtime/expiration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace lumo {
namespace {

using enum ExpirationDecision;

TEST(Expiration, ADecisionHoldsFromADayBeforeItsTimeUntilItsLifetimeEnds) {
  constexpr int64_t kTime = 1'800'000'000;
  const struct {
    StoredDecision stored;
    std::optional<uint64_t> ttl;
    int64_t first, last;
  } kCases[] = {
      {{kBlock, false, kTime}, {}, kTime - 86400, kTime + 10},
      {{kUpdate, false, kTime}, {}, kTime - 86400, kTime + 10},
      {{kLater, false, kTime}, {}, kTime - 86400, kTime + 604800},
      {{kLater, false, kTime}, 0, kTime - 86400, kTime},
      {{kBlock, false, kTime}, 500, kTime - 86400, kTime + 500},
      {{kBlock, false, kTime}, UINT64_MAX, kTime - 86400, kTime - 1},
      {{kBlock, false, 0}, {}, -86400, 10},
  };
  for (const auto& [stored, ttl, first, last] : kCases) {
    SCOPED_TRACE(last);
    EXPECT_TRUE(HasLapsed(stored, ttl, first - 1));
    EXPECT_FALSE(HasLapsed(stored, ttl, first));
    EXPECT_FALSE(HasLapsed(stored, ttl, last));
    EXPECT_TRUE(HasLapsed(stored, ttl, last + 1));
  }
  EXPECT_FALSE(HasLapsed({kBlock, true, 0}, 0, kTime));
  EXPECT_FALSE(HasLapsed({kBlock, false, UINT64_MAX}, 0, kTime));
}

TEST(Expiration, ADateIsPastOneSecondAfterItsLocalMidnight) {
  const struct {
    const char* zone;
    const wchar_t* date;
    int64_t midnight;
  } kCases[] = {
      {"TZ=UTC0", L"09/09/2026", 1788912000},
      {"TZ=UTC0", L"1/2/2040", 2209075200},
      {"TZ=JST-9", L"09/09/2026", 1788912000 - 9 * 3600},
  };
  for (const auto& [zone, date, midnight] : kCases) {
    _putenv(zone);
    _tzset();
    EXPECT_FALSE(IsPastDate(date, midnight)) << zone << date;
    EXPECT_TRUE(IsPastDate(date, midnight + 1)) << zone << date;
  }
  EXPECT_FALSE(IsPastDate(L"2026", INT64_MAX));
}

}  // namespace
}  // namespace lumo
