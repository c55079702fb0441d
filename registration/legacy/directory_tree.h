#pragma once

#include <string>

namespace lumo {

// Deletes the directory with all that is in it, and leaves what is in use for the next restart. A
// junction or link goes itself, never what it points at. A read-only file with another name keeps
// its mark, which is also that of the other, and waits for the restart too. True when no such
// directory is left.
bool DeleteDirectoryTree(const std::wstring& directory);

}  // namespace lumo
