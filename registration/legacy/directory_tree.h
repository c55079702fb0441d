#pragma once

#include <string>

namespace lumo {

// Deletes the directory with all that is in it, and leaves what is in use for the next restart. A
// junction or link goes itself, never what it points at. True when no such directory is left.
bool DeleteDirectoryTree(const std::wstring& directory);

}  // namespace lumo
