#include "runtime/clock.h"

#include <bit>

namespace lumo {
namespace {

int64_t MillisecondsSince1970(FILETIME time) {
  constexpr int64_t kTicksBefore1970 = 116'444'736'000'000'000;
  constexpr int64_t kTicksPerMillisecond = 10'000;
  return (std::bit_cast<int64_t>(time) - kTicksBefore1970) / kTicksPerMillisecond;
}

}  // namespace

int64_t CurrentTimeMillis() {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  FILETIME time{};
  return SystemTimeToFileTime(&now, &time) ? MillisecondsSince1970(time) : 0;
}

int64_t FileTimeToUnixTime(FILETIME time) {
  return MillisecondsSince1970(time) / 1000;
}

}  // namespace lumo
