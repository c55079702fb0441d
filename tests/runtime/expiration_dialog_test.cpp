#include "runtime/expiration_dialog.h"

#include <gmock/gmock.h>
#include <shellapi.h>

#include "common/build_settings.h"
#include "common/registry_names.h"
#include "runtime/control_panel.h"
#include "runtime/runtime_lib_home.h"
#include "runtime/update_checker.h"
#include "tests/support/machine.h"
#include "tests/support/pretend.h"
#include "tests/support/toolkit.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using testing::ElementsAre;
using testing::Field;

constexpr wchar_t kDefaultAnswer[] = L"200";

// The digits of the decision, the suppress flag and the stored flag.
std::wstring Ask() {
  const ExpirationDialogResult answer = ShowExpirationDialog();
  return Format(L"%u%u%u", static_cast<unsigned>(answer.decision), answer.suppress, answer.stored);
}

bool IsToolkitLoaded() {
  return GetModuleHandleW(L"dplcore.dll") != nullptr;
}

auto IsCommand(const std::wstring& commandLine) {
  return ElementsAre(Field(&standin::Call::text, commandLine));
}

TEST(RuntimeLibHome, IsThatOfTheLastRuntimeWithALibraryAndAHome) {
  const auto put = [](const wchar_t* version, const wchar_t* home, std::optional<RegValue> lib) {
    if (home) PutString(HKEY_LOCAL_MACHINE, RuntimeKey(version), kLumoHome, home);
    if (lib) PutValue(HKEY_LOCAL_MACHINE, RuntimeKey(version), kRuntimeLib, *lib);
  };
  EXPECT_EQ(FindRuntimeLibHome(), std::nullopt);
  put(L"1.6.0_10", L"C:\\first", TextValue(REG_SZ, L"rvm.dll"));
  put(L"1.8.0", L"C:\\b", TextValue(REG_SZ, L""));
  put(L"1.8.1", L"C:\\none", std::nullopt);
  put(L"1.8.2", L"C:\\empty", RegValue{REG_BINARY, ""});
  put(L"1.8.3", nullptr, TextValue(REG_SZ, L"rvm.dll"));
  EXPECT_EQ(FindRuntimeLibHome(), L"C:\\b");

  PutString(HKEY_LOCAL_MACHINE, PluginKey(L"11.0"), kLumoHome, L"C:\\plug-in home");
  EXPECT_EQ(GetPluginHomeByVersion(L"11.0", PathForm::kLong), L"C:\\b");
  PutDirectory(L"C:\\plug-in home");
  EXPECT_EQ(GetPluginHomeByVersion(L"11.0", PathForm::kLong), L"C:\\plug-in home");
}

TEST(ExpirationDialog, LoadsTheToolkitAfterItsCRuntimeAndFreesItAgain) {
  static std::vector<std::wstring> loads;
  const auto runtime = standin::Install({.home = L"C:\\lre"});
  SWAP_IMPORT(LoadLibraryW, [](LPCWSTR path) {
    loads.emplace_back(path);
    return LoadLibraryExW(path, nullptr, 0);
  });
  SetToolkitAnswer(L"311");
  EXPECT_EQ(Ask(), L"311");
  EXPECT_THAT(loads, ElementsAre(L"C:\\lre\\bin\\vcruntime140.dll", L"C:\\lre\\bin\\dplcore.dll"));
  RunDeployToolkitAction();
  EXPECT_EQ(TakeToolkitCalls(), L"23");
  EXPECT_FALSE(IsToolkitLoaded());
}

TEST(ExpirationDialog, AToolkitThatFailsGivesTheDefaultAnswer) {
  EXPECT_EQ(Ask(), kDefaultAnswer) << "no runtime";
  const std::wstring toolkit = standin::Install().Bin() + L"\\dplcore.dll";
  PutFile(toolkit, "no library");
  EXPECT_EQ(Ask(), kDefaultAnswer);
  standin::PutLibrary(toolkit);
  EXPECT_EQ(Ask(), kDefaultAnswer) << "no export";

  standin::Install();
  for (const wchar_t* failure : {L"t", L"c", L"g"}) {
    SetToolkitAnswer(failure);
    EXPECT_EQ(Ask(), kDefaultAnswer) << failure;
    EXPECT_TRUE(IsToolkitLoaded());
    RunDeployToolkitAction();
  }
  EXPECT_EQ(TakeToolkitCalls(), L"2323");
}

TEST(ExpirationDialog, AtLowIntegrityTheLaunchersExitCodeIsTheAnswer) {
  const auto runtime = standin::Install({.home = L"C:\\Lumo home"});
  const std::wstring launcher =
      ConvertPath(runtime.home, PathForm::kShort).value() + L"\\bin\\lp2launcher.exe";
  const auto low = PretendIntegrity(SECURITY_MANDATORY_LOW_RID);

  DWORD code = 0;
  for (const wchar_t* answer : {L"200", L"101", L"201", L"301", L"111", L"211", L"311", L"200"}) {
    standin::Answer(L"-sled", code++);
    EXPECT_EQ(Ask(), answer);
    EXPECT_THAT(standin::TakeCalls(), IsCommand(L"\"" + launcher + L"\" -sled"));
  }
  DeleteFileW(launcher.c_str());
  EXPECT_EQ(Ask(), kDefaultAnswer);
  EXPECT_EQ(TakeToolkitCalls(), L"");
}

TEST(ControlPanel, GetsTheNameAndTheValueAsOneArgumentEach) {
  EXPECT_FALSE(WriteUserPropertyViaControlPanel(L"a", L"b"));
  standin::Install({.home = L"C:\\plugin"});
  standin::Install({.version = L"1.9.0", .pluginVersion = L"12.0.0", .home = L"C:\\new lre"});
  const auto command = [](const wchar_t* archiveHome, const wchar_t* arguments) {
    return IsCommand(Concat(L"\"C:\\new lre\\bin\\lumow.exe\" -cp \"", archiveHome,
                            L"\\lib\\dplcore.jar\" com.talvane.deploy.panel.ControlPanel "
                            L"-userConfig ",
                            arguments));
  };

  standin::Answer(L"-userConfig", 1);
  EXPECT_TRUE(WriteUserPropertyViaControlPanel(L"a.b", L"c d"));
  EXPECT_THAT(standin::TakeCalls(), command(L"C:\\plugin", LR"("a.b" "c d")"));
  EXPECT_TRUE(WriteUserPropertyViaControlPanel(L"a\" -x", L"c\\"));
  EXPECT_THAT(standin::TakeCalls(), command(L"C:\\plugin", LR"("a\" -x" "c\\")"));

  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPluginsKey);
  EXPECT_TRUE(WriteUserPropertyViaControlPanel(L"a.b", std::nullopt));
  EXPECT_THAT(standin::TakeCalls(), command(L"C:\\new lre", LR"("a.b")"));

  DeleteFileW(L"C:\\new lre\\bin\\lumow.exe");
  EXPECT_FALSE(WriteUserPropertyViaControlPanel(L"a", L"b"));
}

TEST(UpdateChecker, IsStartedOrElseTheDownloadPageIsOpened) {
  static std::vector<std::wstring> opened;
  SWAP_IMPORT(ShellExecuteExW, [](SHELLEXECUTEINFOW* request) {
    opened.push_back(Concat(request->lpVerb, L" ", request->lpFile));
    return TRUE;
  });
  StartUpdateCheckerOrRedirect();

  const std::wstring checker =
      L"C:\\Program Files (x86)\\Common Files\\Lumo\\Lumo Update\\updchk.exe";
  standin::PutProgram(checker);
  const standin::Hold neverEnds(L"updchk.exe");
  StartUpdateCheckerOrRedirect();
  EXPECT_THAT(standin::AwaitCalls(), IsCommand(L"\"" + checker + L"\""));
  EXPECT_THAT(opened, ElementsAre(Concat(L"open http://", kRedirectHost, L"/inst-dl-redirect")));
}

}  // namespace
}  // namespace lumo
