#pragma once

#include <string>
#include <string_view>

namespace lumo {

// Unpacks an uncompressed archive into an existing directory, over the files that are there. Stops
// silently at the first entry that cannot be read or written, and what was written by then stays.
void ExtractStoredZip(const std::wstring& archivePath, const std::wstring& target);

// Creates, below `target`, every directory that the entry's path names before a separator.
void MakeDirsForPath(const std::wstring& target, std::wstring_view entryPath);

}  // namespace lumo
