#include "common/desktop_user.h"

#include <gmock/gmock.h>

#include "common/registration_log.h"
#include "tests/support/machine.h"
#include "tests/support/pretend.h"

namespace lumo {
namespace {

using testing::ElementsAre;

bool IsPrimary(const UniqueHandle& token) {
  TOKEN_TYPE type{};
  DWORD size = 0;
  return GetTokenInformation(token.get(), TokenType, &type, sizeof type, &size) &&
         type == TokenPrimary;
}

TEST(DesktopUser, ComesFromTheShellOrElseTheConsole) {
  EnableDeployRegLog();
  EXPECT_TRUE(IsPrimary(GetDesktopUserToken()));
  EXPECT_THAT(TakeRegistrationLog(),
              ElementsAre("GetCurrentUserHandle: No desktop shell is present."));

  BecomeDesktopShell();
  EXPECT_TRUE(IsPrimary(GetDesktopUserToken()));
  EXPECT_THAT(TakeRegistrationLog(), ElementsAre());
}

TEST(DesktopUser, AnAccountWithoutTheRightsGetsNoToken) {
  SWAP_IMPORT(AdjustTokenPrivileges, [](auto...) {
    SetLastError(ERROR_NOT_ALL_ASSIGNED);
    return TRUE;
  });
  SWAP_IMPORT(DuplicateTokenEx, [](auto...) { return FALSE; });
  EnableDeployRegLog();

  EXPECT_FALSE(GetDesktopUserToken());
  EXPECT_THAT(TakeRegistrationLog(),
              ElementsAre("GetCurrentUserHandle: AdjustTokenPrivileges failed.",
                          "GetCurrentUserHandle2: DuplicateTokenEx failed."));
}

}  // namespace
}  // namespace lumo
