// Times as counted from 1970-01-01 00:00 UTC.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lumo {

// 0 when the system's time makes no sense.
int64_t CurrentTimeMillis();

// In seconds.
int64_t FileTimeToUnixTime(FILETIME time);

}  // namespace lumo
