#include <gtest/gtest.h>

#include "common/registry_names.h"
#include "registration/file_paths.h"
#include "registration/registered_runtimes.h"
#include "registration/registry_edits.h"
#include "registration/version_choices.h"
#include "registration/wininit_text.h"
#include "tests/registration/steps/scene.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

TEST(VersionChoices, FollowTheVersion) {
  const struct {
    const wchar_t* version;
    unsigned script;
    bool versionedKey;
  } cases[] = {{L"12.0.0", 167, true},    {L"11.51.0", 167, true},   {L"11.31.2", 168, true},
               {L"11.45.2", 169, true},   {L"10.85.2", 167, true},   {L"10.75.2", 168, true},
               {L"10.2.0", 169, false},   {L"10.0.0", 169, false},   {L"1.7.0", 169, false},
               {L"1.6.0_91", 168, false}, {L"1.6.0_101", 167, false}};
  for (const auto& [version, script, versionedKey] : cases) {
    EXPECT_EQ(GetWSBrowserScriptId(version), script) << version;
    EXPECT_EQ(NeedsVersionedPluginKey(version), versionedKey) << version;
  }
  EXPECT_STREQ(GetLauncherName(L"11.121.0", LauncherKind::kSecure), L"lp2launcher.exe");
  EXPECT_STREQ(GetLauncherName(L"12.0.0", LauncherKind::kSecure), L"lweblauncher.exe");
}

TEST(WinInit, KeepsRenamesInTheirOrder) {
  const struct {
    const char* before;
    const char* previous;
    const char* after;
  } cases[] = {
      {"", "", "[Rename]\r\nN\r\n"},
      {"[A]\r\nx", "", "[A]\r\nx\r\n[Rename]\r\nN\r\n"},
      {"[Rename]\r\nx\r\n", "", "[Rename]\r\nN\r\nx\r\n"},
      {"[Rename]\r\nP\r\nx\r\n", "P\r\n", "[Rename]\r\nP\r\nN\r\nx\r\n"},
      {"P\r\n[Rename]\r\nx\r\n", "P\r\n", "P\r\n[Rename]\r\nN\r\nx\r\n"},
  };
  for (const auto& [before, previous, after] : cases) {
    EXPECT_EQ(WithRenameLine(before, "N\r\n", previous), after);
  }
}

TEST(RegistryEdits, CreateAndDeleteNoMoreThanAsked) {
  EXPECT_EQ(SetStringValueInExistingKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\A", L"", L"x"),
            ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(HasKey(L"SOFTWARE\\A"));

  PutString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\A\\B", L"", L"a value");
  const RegKey software = RegKey::Open(HKEY_LOCAL_MACHINE, L"SOFTWARE");
  EXPECT_FALSE(DeleteKeyIfEmpty(software, L"A"));
  EXPECT_TRUE(DeleteKeyIfEmpty(software, L"A\\B"));
  EXPECT_FALSE(HasKey(L"SOFTWARE\\A\\B"));
  EXPECT_TRUE(DeleteKeyIfEmpty(software, L"A\\B"));
}

TEST(RegisteredRuntimes, AreWalkedInTheRegistrysOrder) {
  EXPECT_FALSE(GetLastRegisteredBinDir(VersionKind::kRuntime));
  const auto early = standin::Install({.version = L"1.10.0", .pluginVersion = L"10.4.0"});
  const auto last = standin::Install();
  PutString(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.8"), kLumoHome, last.home);
  PutString(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.9.0"), kLumoHome, L"C:\\gone");
  // A home that is not a full path is no home, and leaves the one before it.
  PutString(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.9.1"), kLumoHome, L"");
  PutString(HKEY_LOCAL_MACHINE, RuntimeKey(L"1.9.1"), kRuntimeLib, L"\\bin\\q5vm\\rvm.dll");

  EXPECT_EQ(GetLastRegisteredBinDir(VersionKind::kRuntime), last.Bin());
  EXPECT_EQ(CollectInstalledRuntimeVersions(), std::vector{last.version});

  const std::wstring older = early.Bin() + L"\\dplcore.dll", newer = last.Bin() + L"\\dplcore.dll";
  EXPECT_TRUE(IsFileVersionAtLeast(newer, newer));
  EXPECT_FALSE(IsFileVersionAtLeast(older, newer));
  EXPECT_TRUE(IsFileVersionAtLeast(older, L"C:\\gone.dll"));
  EXPECT_FALSE(IsFileVersionAtLeast(L"C:\\gone.dll", older));
}

}  // namespace
}  // namespace lumo
