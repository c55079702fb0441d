// From a request to an installed runtime, on one worker thread per version key.
#pragma once

#include <memory>

#include "installer/install_callback.h"

namespace lumo {

// Starts the install, joins it if it is running, or answers at once if it has succeeded before.
// False when nothing will come of the request.
bool StartInstall(std::unique_ptr<InstallCallback> callback);

// The worker: reports progress, installs, and reports and gives the final status.
InstallStatus InstallThreadProc(const InstallRequest& request);

}  // namespace lumo
