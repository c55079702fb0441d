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

}  // namespace
}  // namespace lumo
