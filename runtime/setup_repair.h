#pragma once

namespace lumo {

// Pages receive these numbers.
enum class RepairResult { kAgentRan = 0, kAgentNotRun = 1 };

// Has the newest plug-in's agent register it with the browsers again, unless that plug-in is older
// than this build. Waits for the elevation prompt and for the agent, however long they take.
RepairResult RunStaticVersionAgent();

}  // namespace lumo
