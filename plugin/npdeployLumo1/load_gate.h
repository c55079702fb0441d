// The two rules by which a user or an administrator keeps the plug-in from running. Both read the
// deployment properties afresh at every call.
#pragma once

#include "platform/npapi/scripting.h"
#include "plugin/npdeployLumo1/live_instances.h"

namespace lumo {

// Whether the library may be used at all: not with the web switch off, nor while the user's "block"
// holds. Safe under the loader lock.
bool IsLoadAllowed();

// False when a rule set or a property has switched the next rule off.
bool IsExpirationCheckEnabled();

// Whether the handle, inside NPP_New, gets an instance. An expired build asks its user first,
// unless an earlier answer still holds. The browser may call the plug-in again while the question
// is open.
bool CheckExpirationOnNewInstance(NPP npp);

// For NPP_Destroy: if this instance is still waiting for the answer, its handle is not used again.
void AbandonNewInstance(InstanceId instance);

}  // namespace lumo
