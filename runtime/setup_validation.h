// Whether Mozilla's browsers are set up for the newest plug-in. Findings go to the registration
// log.
#pragma once

#include <string>

namespace lumo {

// Pages receive these numbers.
enum class SetupState { kRight = 0, kUnknown = 1, kWrong = 2 };

// Right means: exactly one version of the plug-in is registered, it is this build's, it names the
// newest plug-in's library, and no browser has an old library in its own plug-ins folder.
SetupState ValidateMozillaPluginSetup();

// Whether the directory holds a library of some plug-in version that nobody has open.
bool HasStalePluginDlls(const std::wstring& directory);

}  // namespace lumo
