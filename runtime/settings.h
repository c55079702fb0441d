// Single settings of the machine and the user, read afresh at every call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// The version of the current Web Start; empty when there is none.
std::wstring GetWebStartVersion();

// Whether the plug-in of that version is the next-generation one.
bool IsNewPluginEnabledForWebStart();

// The user's policy switches the automatic update check off by being there, whatever it holds.
bool IsAutoUpdateCheckAllowed();

// Whether that policy is gone afterwards.
bool ClearAutoUpdateCheckPolicy();

// A REG_DWORD value as a signed number; -1 when it is missing or of another type.
int32_t ReadRegistryDword(HKEY root, const std::wstring& subkey, const std::wstring& name);

// The "Path" of a key below HKEY_LOCAL_MACHINE, whatever its type: at most 129 characters.
std::optional<std::wstring> ReadRegistryPathValue(const std::wstring& subkey);

}  // namespace lumo
