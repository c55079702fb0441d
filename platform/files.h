// Reading, writing, finding and making files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handles.h"
#include "platform/result.h"

namespace lumo {

// A stream of the C runtime, for the files that are kept in its text mode.
using Stream = Owned<FILE*, fclose>;

// The file's bytes, up to `limit` of them. Nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::wstring& path, size_t limit = SIZE_MAX);

// False unless every byte was written.
bool WriteAll(HANDLE file, std::string_view bytes);

// For a writer that must know: closing can fail, and what was written may then be lost.
bool CloseFile(UniqueHandle file);

// A wide text as the UTF-16LE bytes that it occupies.
inline std::string_view BytesOf(std::wstring_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)};
}

struct FoundFile {
  std::wstring name;  // without its directory
  DWORD attributes;
};

// The files and directories that match a path with wildcards, "." and ".." aside.
Result<std::vector<FoundFile>> FindFiles(const std::wstring& pattern);

// Creates an empty file <prefix>XXXX.tmp in the directory, and gives its path.
std::optional<std::wstring> CreateTempFile(const std::wstring& directory, const wchar_t* prefix);

}  // namespace lumo
