// What depends on nothing but a version's text.
#pragma once

#include <string>
#include <string_view>

namespace lumo {

enum class LauncherKind { kSecure = 2 };

// The launcher's file name in that version; null for an unknown kind.
const wchar_t* GetLauncherName(std::wstring_view version, LauncherKind kind);

// The script that writes the browser keys of that Web Start.
unsigned GetWSBrowserScriptId(std::wstring_view version);

// Whether that version's key below MozillaPlugins ends in ",version=" and the version.
bool NeedsVersionedPluginKey(std::wstring_view version);

// The name of that key, for the plug-in with that identifier.
std::wstring MozillaKeyName(const std::wstring& id, std::wstring_view version);

}  // namespace lumo
