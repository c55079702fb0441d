#include "common/registration_log.h"

#include <gmock/gmock.h>

#include "common/file_checks.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

std::wstring LogPath() {
  return TempDirectory().value() + L"LumoDeployReg.log";
}

TEST(RegistrationLog, IsAppendedToOnlyWhileItsSwitchIsSet) {
  SWAP_IMPORT(GetLocalTime, [](SYSTEMTIME* now) { *now = {2026, 1, 1, 5, 9, 7, 3, 45}; });

  EXPECT_FALSE(OpenDeployRegLog());
  EXPECT_TRUE(LogOkFail(TRUE, L"off"));
  EXPECT_FALSE(PathExists(LogPath()));

  SetEnvironmentVariableW(L"LUMO_REGDEPLOY_DEBUG", L"0");
  WriteDeployRegLog(L"100%s");
  CloseDeployRegLog();
  WriteDeployRegLog(L"C:\\日本\\é");
  SetEnvironmentVariableW(L"LUMO_REGDEPLOY_DEBUG", nullptr);
  WriteDeployRegLog(L"off again");
  CloseDeployRegLog();

  EXPECT_EQ(ReadFileBytes(LogPath()),
            "[2026/01/05 09:07:03.045] 100%s \r\n"
            "[2026/01/05 09:07:03.045] C:\\??\\\xE9 \r\n");
}

TEST(RegistrationLog, WritesEachKindOfResult) {
  EnableDeployRegLog();
  EXPECT_TRUE(LogResult(LONG{0}, L"a"));
  EXPECT_FALSE(LogResult(LONG{E_FAIL}, L"b"));
  EXPECT_FALSE(LogResult(static_cast<DWORD>(E_FAIL), L"c"));
  EXPECT_FALSE(LogResult(true, L"d"));
  EXPECT_FALSE(LogOkFail(2, L"e"));

  EXPECT_THAT(TakeRegistrationLog(), testing::ElementsAre("a OK", "b FAIL, error code[-2147467259]",
                                                          "c FAIL, error code[2147500037]",
                                                          "d FAIL, error code[-1]", "e FAIL"));
}

// The temporary folder is the user's: another name for a file there could be any file of theirs
// or of the machine's, which an installer running elevated must leave alone.
TEST(RegistrationLog, NeverWritesThroughAnotherNameOfAFile) {
  PutFile(L"C:\\protected\\config.ini", "setting=1\r\n");
  PutHardLink(LogPath(), L"C:\\protected\\config.ini");
  EnableDeployRegLog();

  WriteDeployRegLog(L"planted");
  EXPECT_FALSE(OpenDeployRegLog());
  CloseDeployRegLog();
  EXPECT_EQ(ReadFileBytes(L"C:\\protected\\config.ini"), "setting=1\r\n");

  // Only the second name goes, and the next line opens a log of its own.
  ASSERT_TRUE(DeleteFileW(LogPath().c_str()));
  WriteDeployRegLog(L"next");
  EXPECT_TRUE(OpenDeployRegLog());

  // Others may read it, but no one may write to it or swap it while it is open.
  const auto tryOpen = [](DWORD access, DWORD sharing) {
    SetLastError(ERROR_SUCCESS);
    UniqueHandle file(
        CreateFileW(LogPath().c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
    return file ? DWORD{ERROR_SUCCESS} : GetLastError();
  };
  constexpr DWORD kAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  EXPECT_EQ(tryOpen(GENERIC_READ, kAll), DWORD{ERROR_SUCCESS});
  EXPECT_EQ(tryOpen(GENERIC_WRITE, kAll), DWORD{ERROR_SHARING_VIOLATION});
  EXPECT_EQ(tryOpen(DELETE, kAll), DWORD{ERROR_SHARING_VIOLATION});

  EXPECT_THAT(TakeRegistrationLog(), testing::ElementsAre("next"));
  EXPECT_EQ(ReadFileBytes(L"C:\\protected\\config.ini"), "setting=1\r\n");
}

}  // namespace
}  // namespace lumo
