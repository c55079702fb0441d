#include "common/known_folders.h"

#include <gmock/gmock.h>
#include <shlobj.h>

#include "tests/support/machine.h"
#include "tests/support/pretend.h"
#include "tests/support/trace_capture.h"

namespace lumo {
namespace {

using testing::HasSubstr;

const std::wstring kAppData = L"C:\\users\\user\\AppData";
const std::wstring kProperties = L"\\Velmor\\Lumo\\Deployment\\deployment.properties";

TEST(KnownFolders, PropertiesLieInTheProfileTheRoamingOrTheLowFolder) {
  EXPECT_EQ(GetSettingsCfgPath(), L"C:\\ProgramData\\Brenvik\\Lumo\\lumo.settings.cfg");
  EXPECT_EQ(GetDeploymentPropertiesPath(), kAppData + L"\\LocalLow" + kProperties);
  PutFile(kAppData + L"\\Roaming" + kProperties);
  EXPECT_EQ(GetDeploymentPropertiesPath(), kAppData + L"\\Roaming" + kProperties);
  SetEnvironmentVariableW(L"USER_LPI_PROFILE", L"D:\\profile");
  EXPECT_EQ(GetDeploymentPropertiesPath(), L"D:\\profile" + kProperties);

  EXPECT_EQ(GetUserProfileDir(), L"C:\\users\\user");
  SetEnvironmentVariableW(L"USERPROFILE", nullptr);
  EXPECT_EQ(GetUserProfileDir(), L"C:\\windows");
}

TEST(KnownFolders, UserPathFallsBackAndTracesEachFailure) {
  SWAP_IMPORT(SHGetKnownFolderPath,
              [](const GUID&, DWORD, HANDLE, wchar_t**) { return E_NOTIMPL; });
  SWAP_IMPORT(SHGetFolderPathW, [](auto...) { return E_ACCESSDENIED; });
  const TraceCapture trace;

  std::wstring path;
  EXPECT_EQ(GetUserPathW(path), S_FALSE);
  EXPECT_EQ(path, kAppData + L"\\Roaming");
  EXPECT_THAT(trace.lines(), ElementsAre(HasSubstr("Error:80004001 in SHGetFolderPathEx("),
                                         HasSubstr("COM Error:80004001 "),
                                         HasSubstr("Error:80070005 in SHGetFolderPathW("),
                                         HasSubstr("COM Error:80070005 ")));
}

TEST(KnownFolders, AShellThatCannotBeLoadedIsAFailureLikeAnyOther) {
  SWAP_IMPORT(LoadLibraryW, [](const wchar_t*) { return HMODULE{}; });
  EXPECT_EQ(GetAppDataPath(), std::nullopt);
  EXPECT_EQ(GetUserPathChecked(), std::nullopt);
}

TEST(KnownFolders, LocalSystemAsksForTheDesktopUsersFolder) {
  static HANDLE asked;
  SWAP_IMPORT(SHGetKnownFolderPath, [](const GUID&, DWORD, HANDLE user, wchar_t**) {
    asked = user;
    return E_FAIL;
  });
  const auto system = PretendLocalSystem();
  GetLocalAppDataLowPath();
  EXPECT_NE(asked, nullptr);
}

}  // namespace
}  // namespace lumo
