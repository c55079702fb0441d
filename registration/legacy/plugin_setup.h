// Setting up the plug-in in a browser that doesn't look for plug-ins in the registry. Each function
// is false for a browser that is not installed.
#pragma once

#include <string>

#include "registration/legacy/browsers.h"
#include "registration/legacy/plugin_files.h"
#include "registration/legacy/version_texts.h"

namespace lumo {

// Puts the runtime's legacy DLLs in the place of whichever the browser has. For Firefox it also
// records the version as the browsers' own and, in strict mode, installs the console extension.
bool InstallLegacyPlugin(const std::wstring& home, const NarrowVersion& version,
                         LegacyBrowser browser, SetupMode mode);

// Undoes that. DLLs of another plug-in release, and the record of another version, stay.
bool UninstallLegacyPlugin(const NarrowVersion& version, LegacyBrowser browser, SetupMode mode);

// Whether the browser has that version's DLL. Firefox is judged by the recorded version instead,
// which must be this build's.
bool IsLegacyPluginCurrent(const NarrowVersion& version, LegacyBrowser browser);

}  // namespace lumo
