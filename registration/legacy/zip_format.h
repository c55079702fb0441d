// Just enough of the ZIP format for an archive whose files are stored without compression.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

struct ZipEntry {
  std::wstring name;      // a path that IsSafeEntryName accepts
  std::string_view data;  // points into the archive

  bool IsDirectory() const { return name.ends_with(L'/'); }
};

// Whether the name, taken from a folder, can only lead to something below that folder.
bool IsSafeEntryName(std::wstring_view name);

// Removes one local file record from the front of the archive. Nothing where the records end, and
// for one that is compressed, cut short, or has a name that is too long or not safe.
std::optional<ZipEntry> TakeStoredEntry(std::string_view& archive);

}  // namespace lumo
