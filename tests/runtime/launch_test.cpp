#include "runtime/launch.h"

#include <gmock/gmock.h>

#include "common/registry_names.h"
#include "platform/library.h"
#include "runtime/unsafe_chars.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using enum LaunchResult;
using testing::_;
using testing::ElementsAre;
using testing::FieldsAre;

LaunchResult LaunchSomething(const LaunchParams& params = {}) {
  return LaunchWithLaunchFile(L"app.jnlp", L"", L"", params);
}

void Associate(const std::wstring& command, DWORD type = REG_SZ) {
  PutValue(HKEY_CLASSES_ROOT, L"JNLPFile\\Shell\\Open\\Command", L"", TextValue(type, command));
}

TEST(Launch, OnlyPrintableAsciiThatCannotEndAQuoteIsSafe) {
  for (const wchar_t* safe : {L"", L" ~", L"a\\b/", L"'&|<>^"}) {
    EXPECT_FALSE(HasUnsafeChars(safe)) << safe;
  }
  for (const wchar_t* unsafe : {L"a\nb", L"\x1f", L"\x7f", L"\u00e9", L"\"", L"100%", L"a\\"}) {
    EXPECT_TRUE(HasUnsafeChars(unsafe)) << unsafe;
  }
}

TEST(Launch, ChecksItsTextsAndThenWebStart) {
  EXPECT_EQ(LaunchWithLaunchFile(std::nullopt, L"%", L"", {}), kNoUrl);
  EXPECT_EQ(LaunchWithLaunchFile(L"%", L"", L"", {}), kUnsafeCharacters);
  EXPECT_EQ(LaunchWithLaunchFile(L"", L"%", L"", {}), kUnsafeCharacters);
  EXPECT_EQ(LaunchWithLaunchFile(L"", L"", L"%", {}), kUnsafeCharacters);
  EXPECT_EQ(LaunchSomething(), kWebStartTooOld);
  PutString(HKEY_LOCAL_MACHINE, kWebStartsKey, kCurrentVersion, L"10.3.9");
  EXPECT_EQ(LaunchSomething(), kWebStartTooOld);
  PutString(HKEY_LOCAL_MACHINE, kWebStartsKey, kCurrentVersion, L"10.4");
  EXPECT_EQ(LaunchSomething(), kNoLauncherCommand);
  EXPECT_EQ(LaunchSomething({.launcherKind = LauncherChoice::kPlugin}), kNoPluginLauncher);
}

TEST(Launch, StartsNothingOnAFileThatIsNotWhole) {
  standin::Install();
  {
    SWAP_IMPORT(GetTempFileNameW, [](auto...) { return 0u; });
    EXPECT_EQ(LaunchSomething(), kNoTempFile);
  }
  {
    SWAP_IMPORT(CreateFileW, [](auto...) { return INVALID_HANDLE_VALUE; });
    EXPECT_EQ(LaunchSomething(), kFileNotOpened);
  }
  {
    SWAP_IMPORT(WriteFile, [](HANDLE, const void*, DWORD size, DWORD* written, OVERLAPPED*) {
      *written = size - 1;
      return TRUE;
    });
    EXPECT_EQ(LaunchSomething(), kFileNotWritten);
  }
  SWAP_IMPORT(CloseHandle, [](HANDLE) { return FALSE; });
  EXPECT_EQ(LaunchSomething(), kFileNotClosed);
}

TEST(Launch, FindsWebStartThroughTheFileAssociation) {
  standin::PutProgram(L"C:\\a b\\lumows.exe");
  for (const wchar_t* command :
       {LR"("C:\a b\lumows.exe" "%1" -more)", LR"("C:\a b\lp2launcher.exe" -securelws "%1")"}) {
    Associate(command);
    ASSERT_EQ(StartWebStartLauncher(L"C:\\x y.tmp"), kStarted) << command;
    EXPECT_THAT(standin::AwaitCalls(),
                ElementsAre(FieldsAre(L"C:\\a b\\lumows.exe",
                                      LR"("C:\a b\lumows.exe" -nocodebase "C:\x y.tmp")", _)));
  }

  SetCurrentDirectoryW(L"C:\\a b");
  const std::pair<std::wstring, LaunchResult> failures[] = {
      {LR"("C:\gone\lumows.exe" "%1")", kLauncherNotStarted},
      {LR"("C:\a b\lumows.exe" %1)", kNoLauncherCommand},
      {LR"("C:\a b\LUMOWS.EXE" "%1")", kNoLauncherCommand},
      {LR"( "%1" lumows.exe)", kNoLauncherCommand},
      {LR"(lp2launcher.exe "%1")", kNoLauncherCommand},
      // Either would be looked for in the current directory, or from the current drive's root.
      {LR"("lumows.exe" "%1")", kNoLauncherCommand},
      {LR"("\a b\lp2launcher.exe" "%1")", kNoLauncherCommand},
      {LR"("C:\a b\lumows.exe" "%1")" + std::wstring(MAX_PATH, L' '), kNoLauncherCommand},
  };
  for (const auto& [command, result] : failures) {
    Associate(command);
    EXPECT_EQ(StartWebStartLauncher(L"x"), result) << command;
  }
  Associate(LR"("C:\a b\lumows.exe" "%1")", REG_EXPAND_SZ);
  EXPECT_EQ(StartWebStartLauncher(L"x"), kNoLauncherCommand);
}

TEST(Launch, FindsThePluginLauncherThroughALoadedControl) {
  standin::LayFiles({.home = L"C:\\a b"});
  for (const wchar_t* control :
       {L"C:\\a b\\bin\\vizadizo\\deployLumo1.dll", L"C:\\a b\\bin\\lp2iexp.dll"}) {
    const Library loaded(LoadLibraryW(control));
    ASSERT_EQ(StartPluginLauncher(L"C:\\x.tmp"), kStarted) << control;
    EXPECT_EQ(standin::AwaitCalls().at(0).text,
              LR"("C:\a b\bin\lp2launcher.exe" -securelws  -nocodebase "C:\x.tmp")");
  }

  standin::PutLibrary(L"C:\\a b\\bin\\deployLumo1.dll");
  const Library misplaced(LoadLibraryW(L"C:\\a b\\bin\\deployLumo1.dll"));
  const Library other(LoadLibraryW(L"C:\\a b\\bin\\lp2iexp.dll"));
  EXPECT_EQ(StartPluginLauncher(L"C:\\x.tmp"), kNoPluginLauncher);
}

}  // namespace
}  // namespace lumo
