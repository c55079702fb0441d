// The runtime's plug-in in Mozilla's browsers, which are told of one version at a time.
#pragma once

#include <string>

#include "registration/registration_flags.h"

namespace lumo {

// Changes nothing when a valid plug-in of that version, or a newer one, is registered already.
bool SetMozillaPluginREGKeys(const std::wstring& bin, const std::wstring& version,
                             RegistrationFlags flags);

// `bin` and `version` are those of the runtime that remains, which gets the key.
bool UnsetMozillaPluginREGKeys(bool previousExists, const std::wstring& bin,
                               const std::wstring& version, RegistrationFlags flags);

// Adds the applet types of the families 1.7 and 1.8, as far as the runtime reaches.
bool SetMozillaPluginVersionREGKeys(const std::wstring& keyName, const std::wstring& runtimeVersion,
                                    RegistrationFlags flags);

}  // namespace lumo
