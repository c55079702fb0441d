#include "tests/support/machine.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include "common/process.h"
#include "common/registration_log.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tools/runtime/layout.h"

namespace lumo {

void PutDirectory(const std::wstring& path) {
  for (size_t end = 0; end != std::wstring::npos;) {
    end = path.find(L'\\', end + 1);
    CreateDirectoryW(path.substr(0, end).c_str(), nullptr);
  }
  ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
}

void PutFile(const std::wstring& path, std::string_view bytes) {
  standin::WriteNewFile(path, bytes);
}

namespace {

// Has the host's ln make the link in the folder, and waits until Wine shows it.
void LinkOnHost(const std::wstring& folder, const std::wstring& name, const std::wstring& options,
                const std::wstring& target) {
  ASSERT_TRUE(CreateProcessChecked(L"Z:\\bin\\ln", Concat(L"ln ", options, target, L" ", name),
                                   {.directory = folder.c_str()}));
  const std::wstring link = folder + L"\\" + name;
  while (GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(10);
}

}  // namespace

void PutLink(const std::wstring& folder, const std::wstring& name, const std::wstring& target) {
  LinkOnHost(folder, name, L"-s ", target);
  ASSERT_TRUE(GetFileAttributesW((folder + L"\\" + name).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

void PutHardLink(const std::wstring& path, const std::wstring& existing) {
  ASSERT_EQ(path.substr(0, 3), existing.substr(0, 3)) << "on one drive";
  const size_t slash = path.rfind(L'\\');
  const std::wstring folder = path.substr(0, slash);
  std::wstring fromRoot;
  for (size_t at = 2; at < folder.size(); at = folder.find(L'\\', at + 1)) fromRoot += L"../";
  for (const wchar_t character : existing.substr(3)) {
    fromRoot += character == L'\\' ? L'/' : character;
  }
  LinkOnHost(folder, path.substr(slash + 1), L"", fromRoot);
}

UniqueHandle HoldOpen(const std::wstring& path) {
  UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(file) << path;
  return file;
}

void PutValue(HKEY root, const std::wstring& key, const std::wstring& name, const RegValue& value) {
  ASSERT_EQ(RegKey::Create(root, key).WriteValue(name, value), ERROR_SUCCESS) << key;
}

void PutString(HKEY root, const std::wstring& key, const std::wstring& name,
               const std::wstring& text) {
  PutValue(root, key, name, TextValue(REG_SZ, text));
}

void PutDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD number) {
  ASSERT_EQ(RegKey::Create(root, key).WriteDword(name, number), ERROR_SUCCESS) << key;
}

RegValue TextValue(DWORD type, const std::wstring& text) {
  return {type, std::string(BytesOf(text + L'\0'))};
}

std::vector<std::string> TakeRegistrationLog() {
  constexpr std::string_view kStamp = "[2026/01/05 09:07:03.045] ";
  constexpr std::string_view kLineEnd = " \r\n";

  CloseDeployRegLog();
  const std::wstring path = TempDirectory().value() + L"LumoDeployReg.log";
  const std::string log = ReadFileBytes(path).value_or("");
  DeleteFileW(path.c_str());

  std::vector<std::string> messages;
  for (size_t start = 0, end; (end = log.find(kLineEnd, start + kStamp.size())) != log.npos;) {
    start += kStamp.size();
    messages.push_back(log.substr(start, end - start));
    start = end + kLineEnd.size();
  }
  return messages;
}

// Wine's GetProcessHandleCount always answers 0.
int CountHandles() {
  int count = 0;
  for (uintptr_t value = 4; value < 0x8000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

int CountThreads() {
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  int count = 0;
  THREADENTRY32 thread{};
  thread.dwSize = sizeof thread;
  for (BOOL found = Thread32First(snapshot.get(), &thread); found;
       found = Thread32Next(snapshot.get(), &thread)) {
    count += thread.th32OwnerProcessID == GetCurrentProcessId();
  }
  return count;
}

DWORD NextFreeTlsIndex() {
  const DWORD index = TlsAlloc();
  TlsFree(index);
  return index;
}

size_t HeapBytesInUse() {
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr));
  heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
  size_t bytes = 0;
  for (const HANDLE heap : heaps) {
    HeapLock(heap);
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return bytes;
}

}  // namespace lumo
