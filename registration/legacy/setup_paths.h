// Forming and probing the paths of the legacy set-up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/handles.h"

namespace lumo {

// A file with a longer path is neither examined nor deleted.
inline constexpr size_t kMaxFilePathLength = 1024;

// The folder, a backslash unless it ends in one, and the rest. Nothing when that is too long, or
// when the folder is empty: the path would start at the drive's root, where any user may write.
std::optional<std::wstring> PathBelow(std::wstring_view folder, std::wstring_view rest);

// As a full path. Nothing for a path of more than MAX_PATH characters.
std::optional<std::wstring> GetParentDirectory(const std::wstring& path);

// Whether a search finds a file or a directory. The path may hold wildcards.
bool FileExistsByFind(const std::wstring& path);
// The same, for a folder that ends in a backslash.
bool FileExistsInDir(const std::wstring& folder, std::wstring_view name);

// False for a file and for a missing path.
bool IsDirectoryPath(const std::wstring& path);

// The directory itself, held so that no one can move or remove it while the handle lives. Nothing
// for a file or a missing path, nor for a junction or link, which would lead elsewhere: that one is
// logged.
UniqueHandle HoldDirectory(const std::wstring& path);

}  // namespace lumo
