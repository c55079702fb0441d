// The whole round, with the stand-in installer as a program of its own and a page as the witness.
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "common/file_checks.h"
#include "common/plugin_ids.h"
#include "common/process.h"
#include "platform/command_line.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/machine.h"
#include "tests/support/page_test.h"
#include "tools/installer/elevation_refresh.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

const std::wstring kApplet = L"C:\\windows\\system32\\lumocplVelmor80.cpl";

// A line for each key, which ends in a backslash, and one for each value.
using Snapshot = std::set<std::wstring>;

// Recurses with a path that already ends in a backslash, so a child's path is the parent's plus
// its name and one more backslash.
void AddTree(const RegKey& key, const std::wstring& path, Snapshot& lines) {
  if (path == L"HKCU\\Software\\Wine\\") return;  // which Wine changes as it goes
  lines.insert(path);
  for (DWORD index = 0;; ++index) {
    wchar_t name[RegKey::kTextCapacity];
    // The length is set anew for each value, since the call takes the buffer's capacity in it and
    // gives back the length of the name. With no data buffer, `size` receives the number of bytes
    // that ReadValue then needs.
    DWORD length = std::size(name), size = 0;
    if (RegEnumValueW(key.get(), index, name, &length, nullptr, nullptr, nullptr, &size)) break;
    const RegValue value = key.ReadValue(name, size).value();
    // REG_SZ is compared as text and other types as their bytes, one character each.
    const std::wstring data = value.type == REG_SZ ? value.AsText() : WidenBytes(value.bytes);
    lines.insert(Concat(path, name, L" = <", data, L">"));
  }
  for (const auto& child : key.Subkeys())
    AddTree(key.OpenSubkey(child), path + child + L'\\', lines);
}

Snapshot TakeSnapshot() {
  Snapshot lines;
  AddTree(RegKey::Open(HKEY_LOCAL_MACHINE, L"Software"), L"HKLM\\Software\\", lines);
  AddTree(RegKey::Open(HKEY_CURRENT_USER, L"Software"), L"HKCU\\Software\\", lines);
  return lines;
}

// Lines of `a` that `b` lacks. set_difference needs sorted input, which std::set gives, and the
// result is sorted too, so ElementsAre can name its lines in order. A value that changed shows up
// in both directions: the old line in before - after, the new one in after - before.
std::vector<std::wstring> operator-(const Snapshot& a, const Snapshot& b) {
  std::vector<std::wstring> lines;
  std::ranges::set_difference(a, b, std::back_inserter(lines));
  return lines;
}

class RoundTrip : public PageTest {
 protected:
  RoundTrip() { standin::SupplyElevationRefresh(); }

  static DWORD Run(const std::wstring& program, const std::wstring& arguments) {
    // The arguments are appended right behind the quoted program, so they must be empty or begin
    // with a blank, as " --remove" does.
    const auto process = CreateProcessChecked(program, QuoteArgument(program) + arguments);
    EXPECT_TRUE(process.value().Wait());
    return process->ExitCode().value();
  }

  void ExpectSuccess(const std::wstring& options) {
    const DWORD exitCode = Run(BuiltFile(L"standin-installer.exe"),
                               options + L" --home " + QuoteArgument(runtime_.home));
    // The log is taken after a success too, but it is printed only when the exit code is not 0.
    const auto log = TakeRegistrationLog();
    EXPECT_EQ(exitCode, 0u) << testing::PrintToString(log);
  }
  void Install() { ExpectSuccess(L""); }
  void Remove() { ExpectSuccess(L" --remove"); }

  void ExpectPageToUse(const standin::Runtime& runtime) {
    const auto quoted = [](const std::wstring& text) {
      // String results are expected in single quotes, while the number from launchApp is expected
      // bare.
      return "'" + ToNarrow(text, Encoding::kUtf8) + "'";
    };
    // Drops the calls of earlier steps, so that the first one awaited below comes from this page.
    standin::TakeCalls();
    Page page(browser_);
    ExpectResults(page, {{"Deploy.deployVersion", quoted(runtime.pluginVersion)},
                         {"Deploy.browserRVM.version", quoted(runtime.version)},
                         {"Deploy.launchApp({url: 'http://localhost/app.jnlp'})", "1"}});
    EXPECT_THAT(standin::AwaitCalls().front().file, testing::StartsWith(runtime.Bin()));
  }

  std::string ValidateSetup() { return Page(browser_).Run("Deploy.validateSetup()").text; }

  // The blanks, the apostrophe, the percent sign and the braces would each upset a step that
  // leaves the path unquoted or uses it as a format or script text.
  const standin::Runtime runtime_{.home = L"C:\\Program Files\\O'Neil 100% {x}\\lre"};
};

TEST_F(RoundTrip, APageFindsAndUsesWhatWasRegistered) {
  Install();

  EXPECT_EQ(ValidateSetup(), "0");
  ExpectPageToUse(runtime_);
  EXPECT_EQ(ReadFileBytes(kApplet).value(),
            ReadFileBytes(runtime_.Bin() + L"\\lumocplVelmor80.cpl"));

  // A second install over the first must change nothing: no line may be added, lost or altered,
  // hence the difference in both directions.
  const Snapshot once = TakeSnapshot();
  Install();
  const Snapshot twice = TakeSnapshot();
  EXPECT_THAT(twice - once, IsEmpty());
  EXPECT_THAT(once - twice, IsEmpty());
  EXPECT_TRUE(FileExists(kApplet));
}

TEST_F(RoundTrip, RemovalLeavesNothingOfOursAndAllOfTheOthers) {
  // Keys of other owners under parents that the registration uses as well. Removal has to take its
  // own children there and leave these.
  constexpr const wchar_t* kNeighbours[] = {
      LR"(Software\MozillaPlugins\@other.example/Player)",
      LR"(Software\Classes\CLSID\{CAFE0000-0000-0000-0000-000000000000})",
      LR"(Software\Classes\MIME\Database\Content Type\application/x-other)",
      LR"(Software\Microsoft\Internet Explorer\ActiveX Compatibility\{Other})",
      LR"(Software\Microsoft\Internet Explorer\Low Rights\ElevationPolicy\{Other})",
      LR"(Software\Microsoft\Windows\CurrentVersion\Ext\PreApproved\{Other})",
      LR"(Software\Velmor\Another Product)",
  };
  for (const wchar_t* key : kNeighbours) PutString(HKEY_LOCAL_MACHINE, key, L"Owner", L"other");
  const Snapshot before = TakeSnapshot();

  Install();
  // Stops here if the install did not work, since a removal with nothing to remove would prove
  // little.
  ASSERT_EQ(ValidateSetup(), "0");
  Remove();

  const Snapshot after = TakeSnapshot();
  // A neighbour that was deleted or whose value changed would be listed here.
  EXPECT_THAT(before - after, IsEmpty());
  // Empty parents: one is Windows', and the other is shared with the runtimes' installers.
  EXPECT_THAT(after - before,
              ElementsAre(LR"(HKLM\Software\Microsoft\Internet Explorer\ProtocolExecute\)",
                          LR"(HKLM\Software\Velmor\Lumo Runtime Environment\)"));
  EXPECT_FALSE(PathExists(kApplet) || PathExists(runtime_.home));
}

TEST_F(RoundTrip, RemovingTheNewerRuntimeHandsTheRegistrationBack) {
  // The older runtime is there before the newer one is installed, so there is something to fall
  // back to when the newer one goes.
  const standin::Runtime older =
      standin::Install({.version = L"1.8.0_101", .pluginVersion = L"11.101.2"});
  Install();
  EXPECT_EQ(ValidateSetup(), "0");
  ExpectPageToUse(runtime_);

  Remove();

  ExpectPageToUse(older);
  const Snapshot after = TakeSnapshot();
  // "O'Neil" occurs in the newer runtime's home, so no path into that home may be left in either
  // hive, nor its plugin version.
  EXPECT_THAT(after, Each(Not(AnyOf(HasSubstr(L"O'Neil"), HasSubstr(kPluginVersion)))));
  const auto libraryOf = [&](const std::wstring& id) {
    return RegKey::Open(HKEY_LOCAL_MACHINE, MozillaPluginKey(id, older.pluginVersion))
        .ReadSz(L"Path")
        .value_or(L"");
  };
  EXPECT_EQ(libraryOf(LumoPluginId()), older.Bin() + L"\\plugin2\\nplp2.dll");
  EXPECT_EQ(libraryOf(VIZadizoId()), older.Bin() + L"\\vizadizo\\npDeployLumo1.dll");
  // The applet in the system directory must be the older runtime's again, not merely be there.
  EXPECT_EQ(ReadFileBytes(kApplet).value(), ReadFileBytes(older.Bin() + L"\\lumocplVelmor80.cpl"));
}

TEST_F(RoundTrip, WorksAsADownloadAndOwnsUpToAFailedStep) {
  const std::wstring download = TempDirectory().value() + L"lre1A2B.tmp";
  // The installer runs from a copy under a temporary name and without --home, so it cannot count
  // on its own file name or on an argument to find its way.
  PutFile(download, ReadFileBytes(BuiltFile(L"standin-installer.exe")).value());

  EXPECT_EQ(Run(download, L""), 0u);
  EXPECT_EQ(ValidateSetup(), "0");

  // The same copy runs again with just this one answer changed, so the exit code of 1 comes from
  // the failed refresh.
  standin::Answer(L"IERefreshElevationPolicy", static_cast<DWORD>(E_FAIL));
  EXPECT_EQ(Run(download, L""), 1u);
}

}  // namespace
}  // namespace lumo
