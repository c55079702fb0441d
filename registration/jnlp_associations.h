// Has Windows hand JNLP documents to the newest Web Start. Without one, or with the web switch
// off, the associations are removed.
#pragma once

#include <string>

#include "registration/registration_flags.h"

namespace lumo {

// The protocols jnlp and jnlps, for a Web Start that declares them.
bool RestoreJNLPProtocolAssociation(RegistrationFlags flags);

// The file type .jnlp. The version only picks the secure launcher's name.
bool RestoreJNLPfileAssociation(RegistrationFlags flags, const std::wstring& version);

// Lets the 64-bit Internet Explorer start a 32-bit launcher. In any other process than a 32-bit
// one on 64-bit Windows, both succeed without doing anything.
bool SetLauncherElevationPolicy(const std::wstring& directory, const std::wstring& launcher);
bool DeleteLauncherElevationPolicy();

}  // namespace lumo
