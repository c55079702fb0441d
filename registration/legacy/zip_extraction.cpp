#include "registration/legacy/zip_extraction.h"

#include <windows.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/handles.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "registration/legacy/setup_paths.h"
#include "registration/legacy/zip_format.h"

namespace lumo {
namespace {

// A file's data is copied in pieces of this size, so that no more of it is ever held in memory.
constexpr DWORD kCopyPiece = 64 * 1024;

// The records of an archive, read one after another from its start.
class ArchiveReader {
 public:
  explicit ArchiveReader(const std::wstring& path)
      : file_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {
    LARGE_INTEGER size{};
    if (file_ && GetFileSizeEx(file_.get(), &size)) left_ = static_cast<uint64_t>(size.QuadPart);
  }

  explicit operator bool() const { return bool(file_); }

  // The next entry, with its data next to be read. Nothing where the entries end or are damaged.
  std::optional<ZipEntry> Next() {
    char header[kLocalHeaderSize];
    if (!Read(header, sizeof header)) return std::nullopt;
    const auto record = ParseLocalHeader({header, sizeof header}, left_);
    if (!record) return std::nullopt;

    std::string name(record->nameLength, '\0');
    if (!Read(name.data(), record->nameLength)) return std::nullopt;
    auto entry = ParseEntry(*record, name);
    LARGE_INTEGER extra{.QuadPart = record->extraLength};
    if (!entry || !SetFilePointerEx(file_.get(), extra, nullptr, FILE_CURRENT)) return std::nullopt;
    left_ -= record->extraLength;
    return entry;
  }

  bool CopyData(HANDLE to, DWORD size) {
    std::string piece(std::min(size, kCopyPiece), '\0');
    while (size > 0) {
      const DWORD wanted = std::min(size, kCopyPiece);
      if (!Read(piece.data(), wanted) || !WriteAll(to, {piece.data(), wanted})) return false;
      size -= wanted;
    }
    return true;
  }

 private:
  bool Read(char* to, DWORD size) {
    DWORD read = 0;
    if (!ReadFile(file_.get(), to, size, &read, nullptr) || read != size) return false;
    left_ -= std::min<uint64_t>(read, left_);
    return true;
  }

  UniqueHandle file_;
  uint64_t left_ = 0;
};

bool WriteEntry(const std::wstring& target, const ZipEntry& entry, ArchiveReader& archive) {
  const std::wstring path = Concat(target, L"\\", entry.name);
  if (!RemoveFileName(path)) return false;
  // A name that has come back since is not written into either.
  const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A name such as LPT1 opens a device, in whichever directory it stands.
  return file && GetFileType(file.get()) == FILE_TYPE_DISK &&
         archive.CopyData(file.get(), entry.dataSize);
}

}  // namespace

bool ExtractStoredZip(const std::wstring& archivePath, const std::wstring& target) {
  ArchiveReader archive(archivePath);
  if (!archive) return false;
  const UniqueHandle held = HoldDirectory(target);
  if (!held) return false;

  while (const auto entry = archive.Next()) {
    if (!MakeDirsForPath(target, entry->name)) return false;
    if (!entry->IsDirectory() && !WriteEntry(target, *entry, archive)) return false;
  }
  return true;
}

bool MakeDirsForPath(const std::wstring& target, std::wstring_view entryPath) {
  for (size_t end = 0; end < entryPath.size(); ++end) {
    if (!IsPathSeparator(entryPath[end])) continue;
    const std::wstring folder = Concat(target, L"\\", entryPath.substr(0, end));
    if (!RemoveLink(folder)) return false;
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  return true;
}

}  // namespace lumo
