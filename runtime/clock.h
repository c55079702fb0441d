#pragma once

#include <cstdint>

namespace lumo {

// Milliseconds since 1970-01-01 00:00 UTC; 0 when the system's time makes no sense.
int64_t CurrentTimeMillis();

}  // namespace lumo
