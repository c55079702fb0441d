// What the tests of the legacy set-up put on their machine, and look for afterwards.
#pragma once

#include <string>
#include <vector>

namespace lumo {

using Names = std::vector<std::wstring>;

inline constexpr wchar_t kExtensionId[] = L"{1ACECAFE-0018-0000-0000-ABCDEFFEDCBA}";

// Registers a browser under its key below HKEY_LOCAL_MACHINE.
void PutBrowser(const std::wstring& key, const std::wstring& version, const std::wstring& folder);

// Everything below the folder, sorted, as in "chrome/" and "chrome/overlay.xul".
Names ListTree(const std::wstring& folder);

// What Windows was asked to do at the next restart since the last call, in order: "source>target",
// or "source>" for a deletion.
Names TakeRestartMoves();

}  // namespace lumo
