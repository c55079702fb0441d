#pragma once

#include <string>
#include <string_view>

namespace lumo {

// Deletes, with all below them, the subkeys of that HKEY_LOCAL_MACHINE key whose names begin with
// exactly the prefix. True when none of them is left.
bool wipeRegistry(const std::wstring& path, std::wstring_view prefix);

}  // namespace lumo
