#include "runtime/clock.h"

#include <windows.h>

#include <bit>

namespace lumo {

int64_t CurrentTimeMillis() {
  constexpr int64_t kTicksBefore1970 = 116'444'736'000'000'000;
  constexpr int64_t kTicksPerMillisecond = 10'000;

  SYSTEMTIME now{};
  GetSystemTime(&now);
  FILETIME ticks{};
  if (!SystemTimeToFileTime(&now, &ticks)) return 0;
  return (std::bit_cast<int64_t>(ticks) - kTicksBefore1970) / kTicksPerMillisecond;
}

}  // namespace lumo
