// Just enough of the ZIP format for an archive whose files are stored without compression. Its
// records are read one after another: a header, then a name, an extra field and a file's data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

inline constexpr size_t kLocalHeaderSize = 30;

// What a local file record's header says of the bytes that follow it.
struct LocalRecord {
  uint16_t nameLength;
  uint16_t extraLength;  // skipped
  uint32_t dataSize;     // as the header says, even for a directory
};

struct ZipEntry {
  std::wstring name;  // a path that IsSafeEntryName accepts
  uint32_t dataSize;  // the bytes that follow the extra field: none for a directory

  bool IsDirectory() const { return name.ends_with(L'/'); }
};

// Whether the name, taken from a folder, can only lead to something below that folder.
bool IsSafeEntryName(std::wstring_view name);

// The record of this header, with `following` bytes of the archive left after it. Nothing where
// the records end, and for one that is compressed, cut short, or has a name that is too long.
std::optional<LocalRecord> ParseLocalHeader(std::string_view header, uint64_t following);

// The entry that the record's name bytes name. Nothing for a name that is not safe.
std::optional<ZipEntry> ParseEntry(const LocalRecord& record, std::string_view name);

}  // namespace lumo
