#pragma once

#include "platform/npapi/scripting.h"

namespace lumo {

// Whether the handle has the plug-in's instance. Handles are compared here, never read: once
// NPP_Destroy has returned, the browser may have freed one, and a page's script may still run.
// For the browser's thread only.
bool HasInstance(NPP npp);

// For the instance itself, as it begins and as it ends.
void NoteInstanceBegins(NPP npp);
void NoteInstanceEnds(NPP npp);

}  // namespace lumo
