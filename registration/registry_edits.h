// Single changes to the registry. Each LSTATUS is for the caller to log.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/registry.h"

namespace lumo {

LSTATUS CreateRegKey(HKEY root, const std::wstring& subkey);

// Both create the key when it is missing. A null text is ERROR_INVALID_DATA.
LSTATUS SetRegDword(HKEY root, const std::wstring& subkey, const std::wstring& name, DWORD number,
                    REGSAM access = kReadWrite);
LSTATUS CreateKeyNameValuePair(HKEY root, const std::wstring& subkey, const std::wstring& name,
                               const wchar_t* text, REGSAM access = kReadWrite);

LSTATUS SetStringValueInExistingKey(HKEY root, const std::wstring& subkey, const std::wstring& name,
                                    const wchar_t* text);

// Only a child without subkeys.
LSTATUS DeleteSubkey(HKEY root, const std::wstring& subkey, const std::wstring& child);

// Values don't count, only subkeys do. True when the key is gone, also when it never was there.
bool DeleteKeyIfEmpty(const RegKey& parent, const std::wstring& subkey);

// Deletes the child with all that is below it, in the view that `access` names.
LSTATUS RecurseDeleteKey(HKEY root, const std::wstring& parent, const std::wstring& child,
                         REGSAM access = kReadWrite);

}  // namespace lumo
