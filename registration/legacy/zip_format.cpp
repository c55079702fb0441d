/*
 * Checks and decodes the header and name of one archive record, without touching a file itself.
 * ParseLocalHeader comes first, because its lengths tell the reader how many name bytes to fetch
 * for ParseEntry. Either one gives nothing for a record it won't accept, which ends the reading of
 * the archive.
 */
#include "registration/legacy/zip_format.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/encoding.h"
#include "platform/text.h"

namespace lumo {
namespace {

#pragma pack(push, 1)
// Copied straight from the archive's bytes, so order, widths and packing must stay. Without
// packing, crc would move from offset 14 to 16 and the size would no longer be 30.
struct LocalFileHeader {
  uint32_t signature;
  uint16_t versionNeeded;
  uint16_t flags;
  uint16_t method;
  uint16_t modificationTime;
  uint16_t modificationDate;
  uint32_t crc;
  uint32_t compressedSize;
  uint32_t uncompressedSize;
  uint16_t nameLength;
  uint16_t extraLength;
};
#pragma pack(pop)
static_assert(sizeof(LocalFileHeader) == kLocalHeaderSize &&
              std::endian::native == std::endian::little);

constexpr uint32_t kLocalFileSignature = 0x04034b50;
constexpr uint16_t kStored = 0;
constexpr size_t kMaxNameLength = 259;

// Windows drops the dots and blanks that end a name, so ".. " is no better than "..".
bool MayMeanParent(std::wstring_view component) {
  // True for "..", "..." and ".. .", but not for "..a", which is an ordinary name.
  return component.starts_with(L"..") && component.find_first_not_of(L". ") == component.npos;
}

}  // namespace

bool IsSafeEntryName(std::wstring_view name) {
  std::wstring path(name);
  // Both separators are judged alike, on a copy; the entry keeps its name as it was. A colon is
  // refused because it can name a drive or a file's alternate stream.
  std::ranges::replace(path, L'\\', L'/');
  // Windows would see only what comes before a U+0000, which is not the name that is judged here.
  return !path.empty() && !path.starts_with(L'/') && !Contains(path, L":") &&
         path.find(L'\0') == path.npos && std::ranges::none_of(Split(path, L'/'), MayMeanParent);
}

std::optional<LocalRecord> ParseLocalHeader(std::string_view header, uint64_t following) {
  LocalFileHeader fields{};
  if (header.size() < sizeof fields) return std::nullopt;
  std::memcpy(&fields, header.data(), sizeof fields);
  if (fields.signature != kLocalFileSignature || fields.method != kStored) return std::nullopt;

  const LocalRecord record{fields.nameLength, fields.extraLength, fields.uncompressedSize};
  if (record.nameLength > kMaxNameLength ||
      uint64_t{record.nameLength} + record.extraLength + record.dataSize > following) {
    return std::nullopt;
  }
  return record;
}

std::optional<ZipEntry> ParseEntry(const LocalRecord& record, std::string_view name) {
  ZipEntry entry{WidenBytes(name), record.dataSize};
  if (!IsSafeEntryName(entry.name)) return std::nullopt;
  if (entry.IsDirectory()) entry.dataSize = 0;
  return entry;
}

}  // namespace lumo
