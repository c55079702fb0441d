// What pages and administrators have asked of installs. Any thread may use these.
#pragma once

#include <string>
#include <string_view>

#include "installer/manifest_selection.h"

namespace lumo {

// Any text but "kernel" and "online" clears the preference.
void SetPreferredInstallerType(std::wstring_view text);
InstallerType PreferredInstallerType();

// Keeps the text for the installs to come, and writes it for the current runtime at once.
void SetRequestedBundles(std::wstring text);

// Writes that text, if there is one, into the current runtime's lib\bundles, if it has one.
void WriteRequestedList();

// Forgets the preference and the text, as though no page had set them.
void ForgetPageSettings();

// Whether an administrator has switched the security baselines off, with a REG_DWORD that is not 0.
bool GetNoDownloadWarning();

// The vendor's manifest, unless an administrator has named another.
std::wstring ManifestUrl();

}  // namespace lumo
