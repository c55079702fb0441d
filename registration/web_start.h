// Registers a runtime's Web Start, and removes it. A step that fails doesn't stop the later ones.
#pragma once

#include <string>

#include "registration/registration_flags.h"

namespace lumo {

// A version older than the newest plug-in gets its version keys, but not the browsers.
bool RegisterWS(const std::wstring& bin, const std::wstring& version, RegistrationFlags flags);

// Removes this release's. `bin` and `version` are those of the runtime that remains, if one does:
// of this process's bitness, or only of the other.
bool UnregisterLumoWS(bool previousExists, bool otherBitness, const std::wstring& bin,
                      const std::wstring& version, RegistrationFlags flags);

// The version's key and "CurrentVersion"; for this release, its capabilities too.
bool SetWSCurVersion(const std::wstring& bin, const std::wstring& version, RegistrationFlags flags);
// A "CurrentVersion" that named the version names the newest Web Start left, or goes with it.
bool UnsetWSCurVersion(const std::wstring& version, RegistrationFlags flags);

bool SetWSCompatREGKeys(const std::wstring& bin, const std::wstring& version,
                        RegistrationFlags flags);
bool UnsetWSCompatREGKeys(RegistrationFlags flags);

bool SetWSBrowserREGKeys(const std::wstring& bin, const std::wstring& version,
                         RegistrationFlags flags);
// Leaves the keys that a runtime of the other bitness shares.
bool RemoveWSBrowserREGKeys(RegistrationFlags flags, bool otherBitness);

}  // namespace lumo
