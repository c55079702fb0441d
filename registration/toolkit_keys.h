// The Deployment Toolkit in the browsers. One copy is registered at a time.
#pragma once

#include <optional>
#include <string>

#include "lumo/registration.h"
#include "registration/registration_flags.h"

namespace lumo {

// Replaces whichever copy is registered with that of the bin, or without one of the deploy bin.
// Nothing is touched when the new copy has no version.
bool RegisterDT(CommandBuffer* commands, const std::optional<std::wstring>& bin,
                RegistrationFlags flags);

bool UnregisterDT(RegistrationFlags flags);

bool RegisterDTForFirefox(const std::wstring& library);
bool RegisterDTForIE(const std::wstring& library);

// Each registers a library with one browser, unless the web switch is off: `src` where it is used
// in its runtime, `dst` where it was copied. A null path is a failure.
bool UpdateReg_DT_FF_DeployHome(const wchar_t* src);
bool UpdateReg_DT_IE_DeployHome(const wchar_t* src);
bool UpdateReg_DT_FF_System(const wchar_t* src, const wchar_t* dst);
bool UpdateReg_DT_IE_System(const wchar_t* src, const wchar_t* dst);

}  // namespace lumo
