// The order of the steps. A driver runs them all, and is true only when each that counts succeeded.
#pragma once

#include <string>

#include "lumo/registration.h"
#include "registration/registration_flags.h"

namespace lumo {

// RegisterDeployEx and UnRegisterDeployEx, but for their guard against exceptions.
bool Register(const InstallHints* hints, CommandBuffer* commands);
bool Unregister(const InstallHints* hints, CommandBuffer* commands);

// Registers that bin's Web Start, its browser plug-ins and its toolkit.
bool registerGivenDeployBin(CommandBuffer* commands, const std::wstring& bin,
                            RegistrationFlags flags);

}  // namespace lumo
