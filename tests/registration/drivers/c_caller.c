// Compiled as C, to keep the public header fit for installers that are.
#include "lumo/registration.h"

BOOL CallEachEntryPointFromC(void) {
  CommandEntry entries[1];
  CommandBuffer commands = {.capacity = 1, .entries = entries};
  const InstallHints hints = {
      .cbSize = sizeof hints, .version = kInstallHintsVersion, .InstallType = kInstallTypeOne};

  const BOOL registered = RegisterDeploy(&commands) && RegisterDeployEx(&hints, NULL);
  UnregisterDeploy(&commands);
  UnRegisterDeployEx(NULL, NULL);
  return registered && commands.count == 0;
}
