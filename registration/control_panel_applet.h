// The runtime's applet in Windows' Control Panel, which is a copy in the system directory. Both
// steps only queue commands, and are always true.
#pragma once

#include <string>

#include "lumo/registration.h"
#include "registration/registration_flags.h"

namespace lumo {

bool RegisterLCP(CommandBuffer* commands, const std::wstring& home, RegistrationFlags flags);

// Puts the applet of the remaining runtime's home, if there is one, in place of this release's.
bool UnregisterLCP(CommandBuffer* commands, bool previousExists, const std::wstring& home,
                   RegistrationFlags flags);

}  // namespace lumo
