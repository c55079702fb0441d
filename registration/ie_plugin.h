// The runtime's plug-in in Internet Explorer, and the plug-in's own version keys.
#pragma once

#include <string>

#include "registration/registration_flags.h"

namespace lumo {

bool SetIEPluginREGKeys(const std::wstring& bin, const std::wstring& version,
                        RegistrationFlags flags);

// `bin` and `version` are those of the runtime that remains. One of this bitness is registered
// again; one of the other bitness keeps the keys that both share.
bool UnsetIEPluginREGKeys(bool previousExists, bool otherBitness, const std::wstring& bin,
                          const std::wstring& version, RegistrationFlags flags);

// Writes this release's version key, for when the browsers get another release.
bool SetInstallingPluginVersionKeys(RegistrationFlags flags);

// Lets sandboxed browser processes read and run this library's own runtime.
bool setIEPluginFolderPermissions();

}  // namespace lumo
