// Settings that only the runtime's control panel can read or change.
#pragma once

#include <cstdint>
#include <string_view>

#include "lumo/registration.h"

namespace lumo {

// Runs the deploy bin's control panel as the desktop user. Gives its exit code, or kDidNotRun.
uint32_t execLCPCmd(std::wstring_view arguments);

// Each answers as execLCPCmd does.
uint32_t getUserWebLumoStatus();
uint32_t getUserPreviousDecisionsExist(uint32_t argument);
uint32_t clearUserPreviousDecisions(uint32_t argument);
uint32_t resetUserPreviousDecisionsDate();
uint32_t setSystemConfig(const wchar_t* text);  // null counts as empty

// Runs each query that the hints select and records its answer. False when one of them did not run.
bool RunQueryHints(const InstallHints* hints, CommandBuffer* commands);

// Starts the control panel under the installer's own account, and does not wait for it. True when
// it started, or when the hints ask for no level.
bool setSecurityLevel(const InstallHints* hints);

}  // namespace lumo
