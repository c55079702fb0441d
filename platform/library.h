// Loaded modules: other libraries, and the one that this code is linked into.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/handles.h"

namespace lumo {

using Library = Owned<HMODULE, FreeLibrary>;

// The export as a pointer to `Signature`; null when it, or the module, is missing.
template <typename Signature>
Signature* FindExport(HMODULE module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<Signature*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The DLL or program that holds this code, and its resources. Adds no reference.
HMODULE ThisModule();

// The same module, which stays loaded for as long as the result lives. Empty on failure.
Library GetOwnModuleHandle();

// The module's file. Null stands for the process's executable.
std::optional<std::wstring> ModulePath(HMODULE module);

// A string of this module's tables in the user's language; empty when there is none.
std::wstring LoadResourceString(UINT id);

}  // namespace lumo
