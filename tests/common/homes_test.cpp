#include "common/homes.h"

#include <gmock/gmock.h>

#include "common/build_settings.h"
#include "common/file_checks.h"
#include "common/modules.h"
#include "common/product.h"
#include "common/registry_names.h"
#include "platform/files.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

using std::nullopt;

TEST(FileChecks, TellFilesDirectoriesAndLocksApart) {
  PutFile(L"C:\\dir\\file");
  EXPECT_TRUE(FileExists(L"C:\\dir\\file"));
  EXPECT_FALSE(FileExists(L"C:\\dir"));
  EXPECT_TRUE(PathExists(L"C:\\dir"));
  EXPECT_FALSE(PathExists(L"C:\\dir\\missing"));

  EXPECT_FALSE(IsFileLocked(L"C:\\dir\\missing"));
  EXPECT_FALSE(IsFileLocked(L"C:\\dir\\file"));
  const UniqueHandle holder = HoldOpen(L"C:\\dir\\file");
  EXPECT_TRUE(IsFileLocked(L"C:\\dir\\file"));
  EXPECT_TRUE(FileExists(L"C:\\dir\\file"));

  EXPECT_EQ(SplitPath(L"C:\\a.b/c.d.e"), (PathParts{L"C:", L"\\a.b/", L"c.d", L".e"}));
  EXPECT_EQ(SplitPath(L"name"), (PathParts{L"", L"", L"name", L""}));
}

TEST(Modules, DirectoryIsThatOfTheLoadedFile) {
  const std::string library = ReadFileBytes(BuiltFile(L"npdeployLumo1.dll")).value();
  PutFile(L"C:\\Long Folder Name\\bin\\deep.dll", library);
  PutFile(L"C:\\root.dll", library);
  EXPECT_EQ(GetModuleDirectory(L"deep.dll", PathForm::kLong), nullopt);

  const Library deep(LoadLibraryW(L"C:\\Long Folder Name\\bin\\deep.dll"));
  const Library root(LoadLibraryW(L"C:\\root.dll"));
  EXPECT_EQ(GetModuleDirectory(L"deep.dll", PathForm::kLong), L"C:\\Long Folder Name\\bin");
  EXPECT_TRUE(Contains(GetModuleDirectory(L"deep.dll", PathForm::kShort).value(), L"~"));
  EXPECT_EQ(GetModuleDirectory(L"root.dll", PathForm::kLong), L"C:\\");
}

TEST(Homes, CountOnlyWhenTheyAreOnDisk) {
  PutString(HKEY_LOCAL_MACHINE, PluginKey(L"11.121.0"), kLumoHome, L"C:\\lre");
  PutString(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.8.0"), kLumoHome, L"C:\\lre");
  EXPECT_EQ(GetPluginHomePath(L"11.121.0", PathForm::kLong), nullopt);

  PutFile(L"C:\\lre\\bin\\lumo.exe");
  EXPECT_EQ(GetPluginHomePath(L"11.121.0", PathForm::kLong), L"C:\\lre");
  EXPECT_FALSE(IsRuntimeHomeValid(L"1.8.0"));
  PutFile(L"C:\\lre\\bin\\q5vm\\rvm.dll");
  EXPECT_TRUE(IsRuntimeHomeValid(L"1.8.0"));

  EXPECT_FALSE(IsSystemLumowsPresent());
  PutFile(L"C:\\windows\\syswow64\\lumows.exe");
  EXPECT_TRUE(IsSystemLumowsPresent());
}

// Each would be looked for from the current drive's root or directory, where any user may write.
TEST(Homes, ThatAreNotFullPathsAreMissing) {
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  for (const wchar_t* home : {L"C:", L"C:\\lre"}) {
    PutFile(Concat(home, kLauncherFile));
    PutFile(Concat(home, kVmFile));
    PutDirectory(Concat(home, L"\\plugins"));
  }
  const std::wstring browserKey = Concat(kFirefoxKey, L"\\3.6\\Main");
  PutString(HKEY_LOCAL_MACHINE, kFirefoxKey, kCurrentVersion, L"3.6");
  for (const wchar_t* directory : {L"", L"lre", L"\\lre", L"C:lre"}) {
    PutString(HKEY_LOCAL_MACHINE, PluginKey(L"11.121.0"), kLumoHome, directory);
    PutString(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.8.0"), kLumoHome, directory);
    PutString(HKEY_LOCAL_MACHINE, browserKey, kInstallDirectory, directory);
    EXPECT_EQ(GetPluginHomePath(L"11.121.0", PathForm::kLong), nullopt) << directory;
    EXPECT_FALSE(IsRuntimeHomeValid(L"1.8.0")) << directory;
    EXPECT_FALSE(HasRuntimeFiles(directory)) << directory;
    EXPECT_EQ(GetMozillaPluginsDir(MozillaBrowser::kFirefox), nullopt) << directory;
  }
}

TEST(Homes, PluginsFolderIsThatOfTheBrowsersCurrentVersion) {
  const std::pair<MozillaBrowser, std::wstring> kBrowsers[] = {
      {MozillaBrowser::kFirefox, L"SOFTWARE\\Mozilla\\Mozilla Firefox"},
      {MozillaBrowser::kSuite, Concat(L"SOFTWARE\\", kBrowserVendorKey, L"\\Mozilla")},
  };
  for (const auto& [browser, key] : kBrowsers) {
    PutString(HKEY_LOCAL_MACHINE, key, L"CurrentVersion", L"3.6 (en-US)");
    EXPECT_EQ(GetMozillaPluginsDir(browser), nullopt);
    PutString(HKEY_LOCAL_MACHINE, key + L"\\3.6 (en-US)\\Main", L"Install Directory", L"C:\\Web");
    EXPECT_EQ(GetMozillaPluginsDir(browser), L"C:\\Web\\plugins");
  }
}

}  // namespace
}  // namespace lumo
