#include "installer/ui/time_remaining.h"

#include <algorithm>
#include <climits>

#include "installer/ui/messages.h"
#include "resources/resource_ids.h"

namespace lumo {
namespace {

// Takes the whole units out of `seconds`. Exactly one unit stays: an hour reads as 60 minutes.
int TakeUnits(double& seconds, double unit) {
  const int count = seconds > unit ? static_cast<int>(seconds / unit) : 0;
  seconds -= count * unit;
  return count;
}

}  // namespace

std::wstring DescribeTimeRemaining(double elapsedSeconds, uint32_t done, uint32_t total) {
  if (done == 0 || done > total) return {};

  double seconds = std::clamp(elapsedSeconds / done * (total - done), 0.0, double{INT_MAX});
  const int hours = TakeUnits(seconds, 3600);
  const int minutes = TakeUnits(seconds, 60);
  if (hours > 1) return FormatResourceString(IDS_TIME_HOURS, hours, minutes, seconds);
  if (hours == 1) return FormatResourceString(IDS_TIME_HOUR, hours, minutes, seconds);
  if (minutes > 0) return FormatResourceString(IDS_TIME_MINUTES, minutes, seconds);
  return FormatResourceString(IDS_TIME_SECONDS, seconds);
}

}  // namespace lumo
