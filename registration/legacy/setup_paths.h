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

// Whether nothing is at the path, perhaps not even the folder that it would be in.
bool IsMissingPath(const std::wstring& path);

// The directory itself, held so that no one can move or remove it while the handle lives. Nothing
// for a file or a missing path, nor for a junction or link, which would lead elsewhere: that one is
// logged.
UniqueHandle HoldDirectory(const std::wstring& path);

// Takes away a junction or link that stands at the path, itself and never what it points at. True
// when nothing of the kind is there any more.
bool RemoveLink(const std::wstring& path);

// Takes the name away, so that a file made there afterwards is a new one. What stood there may have
// been another name of any file on the drive, or a link to one, and writing into it would land
// there. True when the name is free; false for a directory or a name that stays.
bool RemoveFileName(const std::wstring& path);

}  // namespace lumo
