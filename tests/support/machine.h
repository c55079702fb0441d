// Setting the scene on a test's own machine, and looking at it afterwards. A step that doesn't work
// fails the test. Nothing needs tidying up: the machine goes when the test ends.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/handles.h"
#include "platform/registry.h"
#include "tools/built_files.h"

namespace lumo {

// Both make the directories above, too.
void PutDirectory(const std::wstring& path);
void PutFile(const std::wstring& path, std::string_view bytes = {});

// A link in the folder to the target, given as its host sees it. Wine makes no links, but it starts
// its host's programs, and shows their links as reparse points.
void PutLink(const std::wstring& folder, const std::wstring& name, const std::wstring& target);

// A second name, on the same drive, for a file that exists. Wine shows both names as one file with
// two links.
void PutHardLink(const std::wstring& path, const std::wstring& existing);

// Keeps the file open, as a running program would, so that it can be neither written nor deleted.
UniqueHandle HoldOpen(const std::wstring& path);

// Each creates the key.
void PutValue(HKEY root, const std::wstring& key, const std::wstring& name, const RegValue& value);
void PutString(HKEY root, const std::wstring& key, const std::wstring& name,
               const std::wstring& text);
void PutDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD number);

// The text and its terminator as a value of any type.
RegValue TextValue(DWORD type, const std::wstring& text);

// The messages that the registration log has gained since the last call, without their times.
std::vector<std::string> TakeRegistrationLog();

// The process's open kernel handles, registry keys included.
int CountHandles();

// The process's threads, the caller's included.
int CountThreads();

// The thread-local storage index that TlsAlloc would give next.
DWORD NextFreeTlsIndex();

// The bytes allocated and not yet freed in all of the process's heaps.
size_t HeapBytesInUse();

}  // namespace lumo
