// The redirection of the static-version classes to the newest plug-in.
#pragma once

#include <string>

#include "registration/registration_flags.h"

namespace lumo {

// Has the bin's static-version library redirect the classes. False when there is no such library,
// when it cannot be loaded, or when it reports a failure.
bool SSVSetup(const std::wstring& bin, RegistrationFlags flags);

enum class RedirectState { kUpToDate = 0, kCannotTell = 1, kNeedsUpdating = 2 };

// Whether the classes still lead to the newest installed plug-in. Logs the first that doesn't.
RedirectState RegKeyBranchStaticVersionKeysNeedUpdating();

// Whether the legacy applet class is redirected to a class that sorts after this release's own.
bool IsLegacyTreatAsNewer();

}  // namespace lumo
