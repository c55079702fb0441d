// The product's own keys, when a runtime is removed.
#pragma once

#include "registration/registration_flags.h"

namespace lumo {

// Whether this release's plug-in key may go. It stays when the current runtime is another one with
// a plug-in of the same version, and is then pointed at that runtime.
bool shouldDeleteDeployKeys(RegistrationFlags flags);

// Deletes the product keys that have no subkeys left, and with the last plug-in the browsers'
// default version.
void DeleteEmptyDeploymentKeysInHLKM();

}  // namespace lumo
