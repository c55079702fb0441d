// What older or broken installations left behind. What is already gone counts as cleaned.
#pragma once

#include <string>

#include "lumo/registration.h"

namespace lumo {

// Cleans the registry, and queues the deletion of old toolkit libraries.
void CleanupObsoleteEntries(CommandBuffer* commands);

// Runs and logs the clean-ups below, then deletes the user's own copies of the dynamic classes.
// Gives the result of its last step.
bool CleanupRegistryEntries();

// Deletes the invalid plug-in and Web Start version keys, up to the first that cannot be deleted.
bool CleanupBogusRegKeys();

bool cleanupLumoGXDisabledEntry();

// Has Internet Explorer forget that the user disabled that add-on.
bool cleanupSSVDisabledEntry(const std::wstring& clsid);

}  // namespace lumo
