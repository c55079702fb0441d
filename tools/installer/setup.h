// What a runtime's installer does around the registration library. Each is true when the driver was
// and its commands were carried out, and throws when the installer's own work fails.
#pragma once

#include "lumo/registration.h"
#include "platform/library.h"
#include "tools/runtime/layout.h"

namespace lumo::standin {

// Lays the runtime down and registers it.
bool InstallRuntime(const Runtime& runtime, const InstallHints* hints = nullptr);

// Unregisters the runtime, and deletes its key and its files.
bool RemoveRuntime(const Runtime& runtime, const InstallHints* hints = nullptr);

// While the result lives, the runtime's bin is the deploy bin.
[[nodiscard]] Library LoadDeployCore(const Runtime& runtime);

}  // namespace lumo::standin
