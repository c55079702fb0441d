#include "registration/legacy/zip_extraction.h"

#include <windows.h>

#include "platform/files.h"
#include "platform/handles.h"
#include "platform/text.h"
#include "registration/legacy/setup_paths.h"
#include "registration/legacy/zip_format.h"

namespace lumo {
namespace {

bool WriteEntry(const std::wstring& target, const ZipEntry& entry) {
  const std::wstring path = Concat(target, L"\\", entry.name);
  const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A name such as LPT1 opens a device, in whichever directory it stands.
  return file && GetFileType(file.get()) == FILE_TYPE_DISK && WriteAll(file.get(), entry.data);
}

}  // namespace

void ExtractStoredZip(const std::wstring& archivePath, const std::wstring& target) {
  const auto archive = ReadFileBytes(archivePath);
  if (!archive || !IsDirectoryPath(target)) return;

  std::string_view rest = *archive;
  while (const auto entry = TakeStoredEntry(rest)) {
    MakeDirsForPath(target, entry->name);
    if (!entry->IsDirectory() && !WriteEntry(target, *entry)) return;
  }
}

void MakeDirsForPath(const std::wstring& target, std::wstring_view entryPath) {
  for (size_t end = 0; end < entryPath.size(); ++end) {
    if (entryPath[end] != L'/' && entryPath[end] != L'\\') continue;
    CreateDirectoryW(Concat(target, L"\\", entryPath.substr(0, end)).c_str(), nullptr);
  }
}

}  // namespace lumo
