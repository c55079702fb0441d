#include "registration/control_panel_commands.h"

#include <gmock/gmock.h>

#include "common/registration_log.h"
#include "registration/desktop_process.h"
#include "registration/install_hints.h"
#include "tests/registration/drivers/queued_commands.h"
#include "tests/support/machine.h"
#include "tests/support/pretend.h"
#include "tools/installer/setup.h"
#include "tools/runtime/calls.h"

namespace lumo {
namespace {

using standin::Call;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

const std::wstring kPanel =
    LR"( -cp "C:\O'Neil's Lumo\bin\..\lib\dplcore.jar" com.talvane.deploy.panel.ControlPanel )";

auto Ran(const std::wstring& commandLine) {
  return AllOf(Field(&Call::file, LR"(C:\O'Neil's Lumo\bin\lumow.exe)"),
               Field(&Call::text, commandLine));
}

class ControlPanelCommands : public testing::Test {
 protected:
  ControlPanelCommands() {
    const standin::Runtime runtime{.home = L"C:\\O'Neil's Lumo"};
    LayFiles(runtime);
    core_ = LoadDeployCore(runtime);
    hints_.InstallType = kInstallTypeQuery;
    hints_.UserWebLumoStatus = hints_.UserPreviousDecisionsExist = 1;
    hints_.ClearUserPreviousDecisions = hints_.ResetUserPreviousDecisions = 1;
    hints_.SystemConfig = 1;
    EnableDeployRegLog();
  }

  Library core_;
  InstallHints hints_ = kDefaultHints;
  standin::CommandQueue queue_;
};

TEST_F(ControlPanelCommands, EachQueryRunsInTurnAndHasItsAnswerRecorded) {
  BecomeDesktopShell();
  hints_.PreviousDecisionsArgument = ~1u;
  hints_.SystemConfigText = L"level=high";
  standin::Answer(L"-getUserWebLumoStatus", 3);
  standin::Answer(L"-clearUserPreviousDecisions", kDidNotRun);

  EXPECT_FALSE(RunQueryHints(&hints_, queue_.buffer()));

  EXPECT_THAT(Queued(queue_), ElementsAre(L"QUERY 1 = 3", L"QUERY 2 = 0", L"optional QUERY 3 = -1",
                                          L"QUERY 4 = 0", L"QUERY 5 = 0"));
  EXPECT_THAT(standin::TakeCalls(), ElementsAre(Ran(kPanel + L"-getUserWebLumoStatus"),
                                                Ran(kPanel + L"-getUserPreviousDecisionsExist -2"),
                                                Ran(kPanel + L"-clearUserPreviousDecisions -2"),
                                                Ran(kPanel + L"-resetUserPreviousDecisionsDate"),
                                                Ran(kPanel + L"-systemConfig level=high")));
}

TEST_F(ControlPanelCommands, NoQueryRunsWithoutADesktopUser) {
  EXPECT_FALSE(RunQueryHints(&hints_, queue_.buffer()));

  EXPECT_THAT(Queued(queue_), AllOf(testing::SizeIs(5), Contains(L"optional QUERY 5 = -1")));
  EXPECT_THAT(TakeRegistrationLog(),
              Contains("RunAsDesktopUser: No desktop shell is present.").Times(5));
  EXPECT_THAT(standin::TakeCalls(), IsEmpty());
}

TEST_F(ControlPanelCommands, BeforeVistaTheUserIsReachedAnotherWay) {
  const auto xp = PretendWindowsVersion(5, 1);
  BecomeDesktopShell();
  standin::Answer(L"lumow.exe", 4);

  EXPECT_EQ(setSystemConfig(nullptr), 4u);
  EXPECT_THAT(standin::TakeCalls(), ElementsAre(Ran(kPanel + L"-systemConfig ")));

  EXPECT_EQ(RunAsDesktopUser(L"C:\\missing.exe", L""), kDidNotRun);
  EXPECT_THAT(TakeRegistrationLog(), Contains("RunAsDesktopUser: CreateProcessAsUser failed."));
}

TEST_F(ControlPanelCommands, TheSecurityLevelIsSetWithoutWaiting) {
  const standin::Hold hold(L"-setSecurityLevel");
  for (const auto& [level, result] : {std::pair{0u, true}, {5u, false}, {4u, true}}) {
    hints_.SecurityLevel = level;
    EXPECT_EQ(setSecurityLevel(&hints_), result) << level;
  }

  EXPECT_THAT(standin::AwaitCalls(), ElementsAre(Ran(LR"("C:\O'Neil's Lumo\bin\lumow.exe")" +
                                                     kPanel + L"-setSecurityLevel 4")));
  EXPECT_THAT(TakeRegistrationLog(), testing::IsSupersetOf({
                                         "setSecurityLevel - no hints",
                                         "setSecurityLevel - unsupported level: ",
                                         "setSecurityLevel - ExecCommandEx  OK",
                                     }));
}

TEST_F(ControlPanelCommands, WithoutADeployBinNothingStartsFromTheDrivesRoot) {
  BecomeDesktopShell();
  core_.reset();
  standin::PutProgram(L"C:\\lumow.exe");
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  hints_.SecurityLevel = 1;

  EXPECT_FALSE(setSecurityLevel(&hints_));
  EXPECT_EQ(getUserWebLumoStatus(), kDidNotRun);
  EXPECT_THAT(standin::TakeCalls(), IsEmpty());
}

}  // namespace
}  // namespace lumo
