#include "common/process.h"

#include <gmock/gmock.h>

#include "common/file_checks.h"

namespace lumo {
namespace {

constexpr wchar_t kShell[] = L"C:\\windows\\system32\\cmd.exe";

TEST(Process, IsStartedOnlyByItsApplicationName) {
  for (const auto& process : {CreateProcessChecked(kShell, L"cmd /c exit 7"),
                              StartThroughShell(L"open", kShell, L"/c exit 7", SW_HIDE)}) {
    ASSERT_TRUE(process && process->Wait());
    EXPECT_EQ(process->ExitCode().value(), 7u);
  }
  EXPECT_FALSE(CreateProcessChecked(L"", L"cmd /c exit 7"));
  EXPECT_EQ(CreateProcessChecked(L"C:\\missing.exe", L"").error(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(Process, AHiddenRunIsWaitedFor) {
  EXPECT_TRUE(RunProcessHiddenAndWait(kShell, L"cmd /c mkdir C:\\made", INFINITE));
  EXPECT_TRUE(PathExists(L"C:\\made"));
  EXPECT_FALSE(RunProcessHiddenAndWait(L"", L"cmd /c exit", INFINITE));
  EXPECT_FALSE(RunProcessHiddenAndWait(L"C:\\missing.exe", L"", INFINITE));
}

}  // namespace
}  // namespace lumo
