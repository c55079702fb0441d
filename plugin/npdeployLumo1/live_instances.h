#pragma once

#include <cstdint>

#include "platform/npapi/scripting.h"

namespace lumo {

class PageContext;

// The plug-in's own number for an instance, which no other instance ever gets. A browser may give
// an ended instance's handle to the next one, so all that the plug-in keeps for an instance (its
// objects, their references, the links of its installs) knows it by this number, never by its
// handle. For the browser's thread only.
using InstanceId = uint64_t;
inline constexpr InstanceId kNoInstance = 0;

// The handles that NPP_New has had and NPP_Destroy has not, each with its instance's number. The
// browser passes only a live handle, which no other instance has, so the number is looked up only
// for a handle that an NPP function was given.

// As NPP_New begins: a new number for the handle.
InstanceId BeginInstance(NPP npp);
// kNoInstance before NPP_New, and once NPP_Destroy has begun.
InstanceId CurrentInstance(NPP npp);
// As NPP_Destroy begins. kNoInstance when it has begun before, as in a nested call.
InstanceId EndInstance(NPP npp);

// The instance's context while it lives; null before and after.
PageContext* FindInstance(InstanceId id);
inline bool HasInstance(InstanceId id) {
  return FindInstance(id) != nullptr;
}

// For the context itself, as it begins and as it ends.
void NoteInstanceBegins(InstanceId id, PageContext& page);
void NoteInstanceEnds(InstanceId id);

}  // namespace lumo
