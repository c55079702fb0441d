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

TEST(Paths, AreFullFromADriveOrAServerOnly) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"C:\\lre", true},  {L"z:/lre", true},
      {L"C:", true},       {L"\\\\server\\share", true},
      {L"//server", true}, {L"\\\\?\\C:\\lre", true},
      {L"", false},        {L"lre", false},
      {L"\\lre", false},   {L"/lre", false},
      {L"C:lre", false},   {L"1:\\lre", false},
      {L"\\\\", false},    {L"\\\\\\server", false},
  };
  for (const auto& [path, full] : cases) EXPECT_EQ(IsFullPath(path), full) << path;
}

}  // namespace
}  // namespace lumo
