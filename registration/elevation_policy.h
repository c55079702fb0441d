// Lets Internet Explorer start the runtime's two brokers outside its protected mode, which it has
// from Windows Vista on.
#pragma once

#include <string>

#include "registration/registration_flags.h"

namespace lumo {

bool RegisterforElevation(const std::wstring& bin, RegistrationFlags flags);

// `bin` is that of the runtime that remains, which gets the policies if it has both programs.
bool UnregisterforElevation(bool previousExists, const std::wstring& bin, RegistrationFlags flags);

bool UpdateElevationPolicy(const std::wstring& bin, const std::wstring& program,
                           const std::wstring& classId);
bool RemoveElevationPolicy(const std::wstring& classId);

// Has running browsers read the policies again.
bool IERefreshElevationPolicy();

}  // namespace lumo
