#pragma once

#include "platform/critical_section.h"

namespace lumo {

// Guards what the browser's thread shares with the install workers. Never held across a wait.
CriticalSection& PluginLock();

// For DllMain. Deleting a lock that was never created does nothing.
void CreatePluginLock();
void DeletePluginLock();

}  // namespace lumo
