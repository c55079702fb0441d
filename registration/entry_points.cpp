#include "lumo/registration.h"
#include "platform/guard.h"
#include "registration/drivers.h"
#include "registration/install_hints.h"

BOOL RegisterDeploy(CommandBuffer* commands) {
  return RegisterDeployEx(&lumo::kDefaultHints, commands);
}

BOOL RegisterDeployEx(const InstallHints* hints, CommandBuffer* commands) {
  return lumo::Guarded(false, [&] { return lumo::Register(hints, commands); });
}

BOOL UnregisterDeploy(CommandBuffer* commands) {
  return UnRegisterDeployEx(&lumo::kDefaultHints, commands);
}

BOOL UnRegisterDeployEx(const InstallHints* hints, CommandBuffer* commands) {
  return lumo::Guarded(false, [&] { return lumo::Unregister(hints, commands); });
}
