#include "installer/installer_file.h"

#include <gmock/gmock.h>
#include <shellapi.h>

#include <utility>

#include "common/file_checks.h"
#include "installer/prerequisites.h"
#include "tests/support/dialogs.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

TEST(InstallerFile, NeedsAHundredMegabytes) {
  static DWORD megabytes;
  SWAP_IMPORT(GetDiskFreeSpaceW,
              [](const wchar_t*, DWORD* sectors, DWORD* bytes, DWORD* free, DWORD*) {
                *sectors = *bytes = 1024;
                *free = megabytes;
                return TRUE;
              });
  DialogUser user;
  for (const DWORD room : {99u, 100u, 4u << 20}) {
    megabytes = room;
    EXPECT_EQ(ChooseInstallerTempPath().has_value(), room >= 100) << room;
  }
  EXPECT_THAT(user.TakeSeen(), ElementsAre(StartsWith(L"Insufficient Disk Space")));
}

// As the download leaves an installer that it accepted: open, so that nobody else can change it.
UniqueHandle Held(const std::wstring& path) {
  return UniqueHandle(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

TEST(InstallerFile, IsRunByItsQuotedPathAndThenRemoved) {
  const std::wstring stem = L"C:\\Temp Files\\" + std::wstring(200, L'x') + L"\\lre1";
  const std::wstring arguments(100, L'a');
  standin::PutProgram(stem + L".exe");
  PutFile(stem + L".tmp");
  standin::Answer(L"lre1.exe", 1602);

  UniqueHandle held = Held(stem + L".exe");
  ASSERT_TRUE(held);
  EXPECT_EQ(RunInstaller(stem + L".exe", arguments, std::move(held)), 1602u);
  EXPECT_EQ(standin::TakeCalls().at(0).text, L"\"" + stem + L".exe\" " + arguments);
  EXPECT_FALSE(PathExists(stem + L".exe") || PathExists(stem + L".tmp"));

  DialogUser user;
  EXPECT_EQ(RunInstaller(stem + L".exe", L"", {}), DWORD{ERROR_FILE_NOT_FOUND});
  EXPECT_THAT(user.TakeSeen(), ElementsAre(StartsWith(L"Abort - Deployment Toolkit")));
}

TEST(InstallerFile, GoesThroughTheShellWhenWindowsDemandsElevation) {
  SWAP_IMPORT(CreateProcessW, [](auto...) {
    SetLastError(740);
    return FALSE;
  });
  standin::Answer(L"lre1.exe", 3);
  standin::PutProgram(L"C:\\lre1.exe");
  EXPECT_EQ(RunInstaller(L"C:\\lre1.exe", L"", Held(L"C:\\lre1.exe")), 3u);
  EXPECT_FALSE(PathExists(L"C:\\lre1.exe"));

  SWAP_IMPORT(ShellExecuteExW, [](SHELLEXECUTEINFOW*) {
    SetLastError(ERROR_CANCELLED);
    return FALSE;
  });
  EXPECT_EQ(RunInstaller(L"C:\\lre1.exe", L"", {}), 740u);
}

TEST(Prerequisites, AStandardUserNeedsElevationToBeOffered) {
  constexpr wchar_t kPolicies[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
  PutDword(HKEY_LOCAL_MACHINE, kPolicies, L"EnableLUA", 0);
  EXPECT_TRUE(CheckPrerequisites().admin);

  SWAP_IMPORT(IsWellKnownSid, [](auto...) { return FALSE; });
  EXPECT_FALSE(CheckPrerequisites().admin);
  DialogUser user;
  ShowPrerequisiteReport(CheckPrerequisites());
  EXPECT_THAT(user.TakeSeen(), ElementsAre(AllOf(testing::HasSubstr(L"sufficient privileges"),
                                                 Not(testing::HasSubstr(L"64-bit")))));

  PutDword(HKEY_LOCAL_MACHINE, kPolicies, L"EnableLUA", 1);
  EXPECT_TRUE(CheckPrerequisites().admin);
}

}  // namespace
}  // namespace lumo
