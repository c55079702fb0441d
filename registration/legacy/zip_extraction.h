#pragma once

#include <string>
#include <string_view>

namespace lumo {

// Unpacks an uncompressed archive into an existing directory, one entry at a time, in the place of
// the files that are there: each is removed and made anew, never written into. Stops at the first
// entry that cannot be read or written, and what was written by then stays. False when the archive
// or the target is missing, when the target is a junction or link, or when an entry that was read
// could not be written below the target.
bool ExtractStoredZip(const std::wstring& archivePath, const std::wstring& target);

// Creates, below `target`, every directory that the entry's path names before a separator. A
// junction or link in its place goes first: false when one stays.
bool MakeDirsForPath(const std::wstring& target, std::wstring_view entryPath);

}  // namespace lumo
