/*
 * Checks the machine-wide switch by turning it off and on and reading back both the verdict and
 * the stored properties. The registry is the only state the calls share, so each test sets the
 * values it depends on, and the log shows which steps were taken.
 */
#include "registration/web_switch.h"

#include <gmock/gmock.h>

#include "common/registration_log.h"
#include "common/registry_names.h"
#include "runtime/clock.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

using testing::Contains;
using testing::ElementsAre;

std::wstring Stored(const wchar_t* name) {
  // "none" tells a missing value from an empty one.
  return RegKey::Open(HKEY_LOCAL_MACHINE, kMachinePropertiesKey).ReadSz(name).value_or(L"none");
}

TEST(WebSwitch, GoesOffAndOnWithAFreshTimestamp) {
  EnableDeployRegLog();
  EXPECT_FALSE(isSystemWebLumoDisabled());
  setSystemWebLumoEnabled();
  EXPECT_THAT(TakeRegistrationLog(),
              ElementsAre(" Cannot open registry key SOFTWARE\\Velmor\\LumoDeploy",
                          " setSystemWebLumoEnabled: OK regkey does not exists",
                          "   Create HKLM WebDeployLumo last modified OK",
                          "   Create HKLM weblumoswitch status enabled OK"));

  // The last round enables what is enabled already. That must work too, and renew the timestamp,
  // which is put back to 0 each time.
  for (const bool disabled : {true, false, false}) {
    PutString(HKEY_LOCAL_MACHINE, kMachinePropertiesKey, L"deployment.modified.timestamp", L"0");
    const int64_t before = CurrentTimeMillis();
    (disabled ? setSystemWebLumoDisabled : setSystemWebLumoEnabled)();

    EXPECT_EQ(isSystemWebLumoDisabled(), disabled);
    EXPECT_EQ(Stored(L"deployment.weblumo.enabled"), disabled ? L"false" : L"true");
    EXPECT_GE(std::stoll(Stored(L"deployment.modified.timestamp")), before);
  }

  // The value's mere presence does not disable anything; this text leaves the verdict at enabled.
  PutString(HKEY_LOCAL_MACHINE, kMachinePropertiesKey, L"WebDeployLumo", L"Disabled");
  EXPECT_FALSE(isSystemWebLumoDisabled());
}

TEST(WebSwitch, ThePropertyStaysOffWhenTheSwitchCannotBeDeleted) {
  setSystemWebLumoDisabled();
  // The switch outlives the failed delete, so the property must not claim that it is enabled.
  SWAP_IMPORT(RegDeleteValueW, [](auto...) -> LSTATUS { return ERROR_ACCESS_DENIED; });
  EnableDeployRegLog();

  setSystemWebLumoEnabled();

  EXPECT_EQ(Stored(L"deployment.weblumo.enabled"), L"false");
  EXPECT_THAT(TakeRegistrationLog(),
              Contains(" setSystemWebLumoEnabled: delete WebDeployLumo FAIL, error code[5]"));
}

}  // namespace
}  // namespace lumo
