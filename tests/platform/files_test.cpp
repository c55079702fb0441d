#include "platform/files.h"

#include <gmock/gmock.h>

#include "platform/paths.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

using testing::Field;

TEST(Files, AreFoundAndReadUpToALimit) {
  const std::string bytes(10000, 'x');
  PutFile(L"C:\\dir\\a.dll", bytes);
  PutDirectory(L"C:\\dir\\sub");

  EXPECT_EQ(ReadFileBytes(L"C:\\dir\\a.dll"), bytes);
  EXPECT_EQ(ReadFileBytes(L"C:\\dir\\a.dll", 4097), bytes.substr(0, 4097));
  EXPECT_EQ(ReadFileBytes(L"C:\\dir\\missing"), std::nullopt);

  EXPECT_THAT(FindFiles(L"C:\\dir\\*").value(),
              testing::UnorderedElementsAre(Field(&FoundFile::name, L"a.dll"),
                                            Field(&FoundFile::name, L"sub")));
  EXPECT_EQ(FindFiles(L"C:\\dir\\*.exe").error(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(Files, AShortWriteIsAFailure) {
  bool succeeded = true;
  {
    SWAP_IMPORT(WriteFile, [](HANDLE, const void*, DWORD size, DWORD* written, OVERLAPPED*) {
      *written = size - 1;
      return TRUE;
    });
    succeeded = WriteAll(nullptr, "bytes");
  }
  EXPECT_FALSE(succeeded);
}

// A device is no folder, and a server without a share names none.
TEST(Paths, AreFullFromADriveOrAServersShareOnly) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"C:\\lre", true},
      {L"z:/lre", true},
      {L"C:", true},
      {L"\\\\server\\share", true},
      {L"//server/share/lre", true},
      {L"\\\\?\\C:\\lre", true},
      {L"\\\\?\\UNC\\server\\share", true},
      {L"", false},
      {L"lre", false},
      {L"\\lre", false},
      {L"/lre", false},
      {L"C:lre", false},
      {L"1:\\lre", false},
      {L"\\\\", false},
      {L"\\\\\\server", false},
      {L"\\\\server", false},
      {L"//server", false},
      {L"\\\\server\\", false},
      {L"\\\\server\\\\share", false},
      {L"\\\\.\\pipe\\x", false},
      {L"\\\\.\\C:\\x", false},
      {L"//./C:/x", false},
      {L"\\\\.\\GLOBALROOT\\Device\\HarddiskVolume1", false},
      {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1", false},
      {L"\\\\?\\pipe\\x", false},
      {L"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\lre", false},
      {L"\\\\?\\C:lre", false},
      {L"\\\\?\\UNC\\server", false},
      {L"\\\\?\\", false},
      {L"\\\\.", false},
  };
  for (const auto& [path, full] : cases) EXPECT_EQ(IsFullPath(path), full) << path;
}

}  // namespace
}  // namespace lumo
