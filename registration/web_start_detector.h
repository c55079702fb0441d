#pragma once

#include <string>

#include "registration/registration_flags.h"

namespace lumo {

enum class ServerAction { kRegister, kUnregister };

// Has wsprobe.dll, through which pages detect Web Start, register or unregister itself: in this
// process, or in regsvr32.exe when it is of the other bitness. The web switch off means unregister.
bool RegisterDllServer(const std::wstring& bin, ServerAction action, bool otherBitness,
                       RegistrationFlags flags);

}  // namespace lumo
