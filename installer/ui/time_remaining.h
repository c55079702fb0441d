// The progress dialog's estimate.
#pragma once

#include <cstdint>
#include <string>

namespace lumo {

// "Estimated time remaining: ...", if the rest arrives as fast as the `done` bytes did. Empty when
// there is no telling: before the first byte, and past a total that was only a guess.
std::wstring DescribeTimeRemaining(double elapsedSeconds, uint32_t done, uint32_t total);

}  // namespace lumo
