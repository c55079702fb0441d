// Deleting the plug-in's classes. A key that cannot be deleted stays, and holds up no other.
#pragma once

#include "platform/registry.h"

namespace lumo {

// Deletes the static-version and dynamic classes of every user, logged on or not, and of the
// machine; then the current user's LumoPlugin classes. Always true.
bool RemoveStaticVersionRedirectKeys();

// Below a "CLSID" key. The toolkit's own classes are spared.
void DeleteStaticVersionClsids(RegKey clsids);

// Below a "Classes" key.
void DeleteLumoPluginKeys(RegKey classes);

}  // namespace lumo
