// Applies registry scripts. There is only the one direction: a removal is a script of its own.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>
#include <vector>

#include "registration/registry_script.h"

namespace lumo {

// Stops at the first change that fails. A script that doesn't parse changes nothing, and gives
// ERROR_INVALID_DATA. A NoRemove key is not created just to delete something below it.
LSTATUS ApplyRegistryScript(std::wstring_view script, std::span<const Replacement> replacements);

enum class OnFailure { kFail, kIgnore };

// Applies this module's "REGISTRY" resource of that id, in which %Module% and %Module_Raw% also
// stand for the module's path. A failure is logged, whether or not it is ignored.
bool UpdateRegistryFromResource(unsigned id, std::vector<Replacement> replacements = {},
                                OnFailure onFailure = OnFailure::kFail);

}  // namespace lumo
