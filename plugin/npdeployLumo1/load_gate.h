// The two rules by which a user or an administrator keeps the plug-in from running.
#pragma once

#include "platform/npapi/scripting.h"

namespace lumo {

// Whether the library may be used at all. Safe under the loader lock.
bool IsLoadAllowed();

// Whether this page gets an instance.
bool CheckExpirationOnNewInstance(NPP npp);

}  // namespace lumo
