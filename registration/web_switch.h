// The machine-wide switch for Lumo content in browsers. Each outcome goes to the registration log.
#pragma once

namespace lumo {

bool isSystemWebLumoDisabled();

// Both also store the deployment property that the plug-in's load gate reads, with a fresh time
// stamp that makes each user's store take it over.
void setSystemWebLumoDisabled();
void setSystemWebLumoEnabled();

}  // namespace lumo
