// The question that an expired build puts to its user. The installed runtime shows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/expiration.h"

namespace lumo {

// As dplcore.dll returns it. Its initial state is the default answer.
struct ExpirationDialogResult {
  ExpirationDecision decision = ExpirationDecision::kBlock;
  uint32_t suppress = 0;  // 1: do not ask again
  uint64_t toolkitData[2] = {};
  uint32_t stored = 0;  // 1: the dialog has stored the answer itself
  uint32_t unused = 0;
};
static_assert(sizeof(ExpirationDialogResult) == 32);
static_assert(offsetof(ExpirationDialogResult, suppress) == 4);
static_assert(offsetof(ExpirationDialogResult, stored) == 24);

// Waits for the answer, and may dispatch this thread's messages meanwhile. Gives the default answer
// when the question cannot be asked.
ExpirationDialogResult ShowExpirationDialog();

// Runs the third operation of the runtime's toolkit, if there is one.
void RunDeployToolkitAction();

}  // namespace lumo
