// From a request to an installed runtime, on a few worker threads that take the versions in turn.
#pragma once

#include <memory>

#include "installer/install_callback.h"

namespace lumo {

// Starts the install, or has it wait its turn; joins it if it is running or waiting; or answers at
// once if it has succeeded before. False when nothing will come of the request.
bool StartInstall(std::unique_ptr<InstallCallback> callback);

// The worker: reports progress, installs, and reports and gives the final status.
InstallStatus InstallThreadProc(const InstallRequest& request);

}  // namespace lumo
