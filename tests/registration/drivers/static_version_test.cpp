#include <gmock/gmock.h>

#include "common/file_checks.h"
#include "common/registration_log.h"
#include "common/registry_names.h"
#include "common/static_version_classes.h"
#include "platform/library.h"
#include "platform/tokens.h"
#include "registration/privileges.h"
#include "registration/static_version_removal.h"
#include "registration/static_version_setup.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::StartsWith;

constexpr wchar_t kStaticClass[] = L"{CAFEEFAC-0018-0000-0021-ABCDEFFEDCBA}";
const std::wstring kClsids = L"Software\\Classes\\CLSID\\";
// Goes behind a profile's folder. Behind an empty folder it is a path from the root of the current
// drive.
const std::wstring kHiveFile =
    LR"(\Local Settings\Application Data\Microsoft\Windows\UsrClass.dat)";

std::vector<std::wstring> CalledExports() {
  std::vector<std::wstring> texts;
  for (const standin::Call& call : standin::TakeCalls()) texts.push_back(call.text);
  return texts;
}

// Wine would load its own, whatever the path.
void PutCRuntime(const std::wstring& directory) {
  standin::PutLibrary(directory + L"\\vcruntime140.dll");
  PutString(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", L"*vcruntime140", L"native");
}

TEST(SSVSetup, CallsTheLibraryOfTheBin) {
  PutCRuntime(L"C:\\bin");
  // Only svsel.dll is there, so the log first reports lp2svsel.dll as missing and the other
  // library is taken.
  standin::PutLibrary(L"C:\\bin\\svsel.dll");
  EnableDeployRegLog();
  // An answer of 2 is logged as FAIL, yet the later exports are still called and SSVSetup still
  // returns true.
  standin::Answer(L"RedirectSelectedStaticVersionKeys", 2);

  EXPECT_TRUE(SSVSetup(L"C:\\bin", {}));
  // The C runtime is loaded from the same folder before the library.
  EXPECT_THAT(standin::TakeLoads(),
              ElementsAre(L"C:\\bin\\vcruntime140.dll", L"C:\\bin\\svsel.dll"));
  EXPECT_THAT(
      CalledExports(),
      ElementsAre(L"RedirectAllStaticVersionKeys(1, 0)", L"RedirectSelectedStaticVersionKeys(1, 0)",
                  L"IsSSVEnabledInMozilla()", L"RemoveAllMozillaLumoPlugins()"));
  EXPECT_THAT(
      TakeRegistrationLog(),
      ElementsAre("lp2svsel dll missing in C:\\bin", "SSVSetup: RedirectAllStaticVersionKeys OK",
                  "SSVSetup: RedirectSelectedStaticVersionKeys FAIL"));
  // GetModuleHandleW finds only modules that are still loaded, so both must have been freed by
  // now.
  EXPECT_FALSE(GetModuleHandleW(L"svsel.dll") || GetModuleHandleW(L"vcruntime140.dll"));

  standin::PutLibrary(L"C:\\bin\\lp2svsel.dll");
  standin::Answer(L"RedirectAllStaticVersionKeys", FALSE);
  // With FALSE here, RemoveAllMozillaLumoPlugins is no longer called, which leaves three calls
  // instead of four.
  standin::Answer(L"IsSSVEnabledInMozilla", FALSE);
  EXPECT_FALSE(SSVSetup(L"C:\\bin", {}));
  EXPECT_THAT(standin::TakeLoads(), Contains(L"C:\\bin\\lp2svsel.dll"));
  EXPECT_THAT(CalledExports(), ElementsAre(testing::_, testing::_, L"IsSSVEnabledInMozilla()"));
}

TEST(SSVSetup, FailsWithoutALibraryThatLoads) {
  EnableDeployRegLog();
  // The file exists but is no library. The load error ends the setup with a single log line, and
  // svsel.dll is not looked for.
  PutFile(L"C:\\bin\\lp2svsel.dll", "no library");
  EXPECT_FALSE(SSVSetup(L"C:\\bin", {}));
  EXPECT_THAT(TakeRegistrationLog(),
              ElementsAre(StartsWith("SSVSetup: load C:\\bin\\lp2svsel.dll FAIL, error code[")));

  standin::PutLibrary(L"C:\\lp2svsel.dll");
  PutCRuntime(L"C:");
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  EXPECT_FALSE(SSVSetup(L"", {}));
  EXPECT_THAT(TakeRegistrationLog(),
              ElementsAre("lp2svsel dll missing in ", "svsel dll missing in "));
  EXPECT_THAT(standin::TakeLoads(), IsEmpty());
}

// Repairs the registry one step at a time. Each step removes the reason logged before it, so the
// check gets as far as the next one, until nothing is left to report.
TEST(StaticVersionClasses, NeedUpdatingUntilEachLeadsToTheNewestPlugin) {
  // Without an installed plugin there is nothing to compare the classes with.
  EXPECT_EQ(RegKeyBranchStaticVersionKeysNeedUpdating(), RedirectState::kCannotTell);
  const std::wstring server = standin::Install().Bin() + L"\\lp2iexp.dll";
  EnableDeployRegLog();
  const auto expectStale = [](const std::string& reason) {
    EXPECT_EQ(RegKeyBranchStaticVersionKeysNeedUpdating(), RedirectState::kNeedsUpdating);
    // Only the last line counts, since that one gives the reason for the verdict, and only its
    // beginning, since paths may follow.
    EXPECT_THAT(TakeRegistrationLog().back(), StartsWith(reason));
  };
  const auto serve = [&](const std::wstring& clsid) {
    PutString(HKEY_LOCAL_MACHINE, kClsids + clsid + L"\\InprocServer32", L"", server);
  };
  const auto treatAs = [](const wchar_t* clsid) {
    PutString(HKEY_CLASSES_ROOT, L"CLSID\\{08B0E5C0-4FCB-11CF-AAA5-00401C608501}\\TreatAs", L"",
              clsid);
  };

  expectStale(" RegKeyBranchStaticVersionKeysNeedUpdating failed - szInProcServer32 is C:");
  // The three forms of class id for 1.8.0_121 must all lead to the plugin before the dynamic
  // classes are looked at.
  for (const auto format : {FormatStaticClsid, FormatStaticClsidB, FormatStaticClsidC}) {
    serve(format({1, 8, 0, 121}));
  }
  expectStale("RegKeyBranchCLSIDNeedsUpdating for legacy dynamic clsid failed ");
  serve(L"{8AD9C840-044E-11D1-B3E9-00805F499D93}");
  expectStale("RegKeyBranchCLSIDNeedsUpdating for dynamic clsid failed ");
  serve(L"{CAFEEFAC-FFFF-FFFF-FFFF-ABCDEFFEDCBA}");
  expectStale("GetTreatAsValue failed ");
  EXPECT_FALSE(IsLegacyTreatAsNewer());

  // A TreatAs that leads to another class is as stale as none at all.
  treatAs(L"{1acecafe-0018-0000-0000-abcdeffedcbb}");
  expectStale(
      " Mismatched TreatAs clsid: expected={8AD9C840-044E-11D1-B3E9-00805F499D93} actual={1a");
  EXPECT_FALSE(IsLegacyTreatAsNewer());

  // The expected id in lower case is accepted, so the comparison ignores case.
  treatAs(L"{8ad9c840-044e-11d1-b3e9-00805f499d93}");
  EXPECT_EQ(RegKeyBranchStaticVersionKeysNeedUpdating(), RedirectState::kUpToDate);
  EXPECT_TRUE(IsLegacyTreatAsNewer());
}

TEST(StaticVersionClasses, OnlyThePluginsOwnAreRemovedFromTheMachineAndTheUser) {
  // Each key with whether it outlives the removal. Those that stay resemble the ones that go: the
  // first differs from kStaticClass in one group, for example, with 0022 for 0021.
  const std::pair<std::wstring, bool> kStays[] = {
      {kClsids + kStaticClass, false},
      {kClsids + L"{CAFEEFAC-FFFF-FFFF-FFFF-ABCDEFFEDCBA}", false},
      {kClsids + L"{e19f9331-3110-11d4-991c-005004d3b3db}", false},
      {kClsids + L"{8AD9C840-044E-11D1-B3E9-00805F499D93}", false},
      {kClsids + L"{CAFEEFAC-DEC7-0000-0001-ABCDEFFEDCBA}", true},
      {kClsids + L"{CAFEEFAC-dec7-0000-0000-abcdeffedcba}", true},
      {kClsids + L"{cafeefac-0018-0000-0022-abcdeffedcba}", true},
      {kClsids + L"{12345678-0018-0000-0021-ABCDEFFEDCBA}", true},
  };
  const HKEY kRoots[] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};
  for (const HKEY root : kRoots) {
    for (const auto& [key, stays] : kStays) PutString(root, key + L"\\InprocServer32", L"", L"x");
    PutString(root, L"Software\\Classes\\LumoPlugin.180\\CLSID", L"", L"x");
  }

  EXPECT_TRUE(RemoveStaticVersionRedirectKeys());

  for (const HKEY root : kRoots) {
    for (const auto& [key, stays] : kStays) EXPECT_EQ(!!RegKey::Open(root, key), stays) << key;
    // LumoPlugin.180 goes from the user's classes but stays in the machine's.
    EXPECT_EQ(!!RegKey::Open(root, L"Software\\Classes\\LumoPlugin.180"),
              root != HKEY_CURRENT_USER);
  }
}

// Wine saves nothing when a hive is unloaded, so what it held by then is noted here.
class OtherProfiles : public testing::Test {
 protected:
  static void AddProfile(const std::wstring& id, const std::wstring& folder) {
    // The type is REG_EXPAND_SZ, so a folder such as %SystemDrive%\Homes\contest has to be
    // expanded before it is used.
    PutValue(HKEY_LOCAL_MACHINE,
             LR"(Software\Microsoft\Windows NT\CurrentVersion\ProfileList\)" + id,
             L"ProfileImagePath", TextValue(REG_EXPAND_SZ, folder));
  }

  static void PutHive(const std::wstring& path) {
    // One class that the removal must take and one that it must leave, so an unload can show both.
    for (const wchar_t* clsid : {kStaticClass, L"{Other}"}) {
      PutString(HKEY_CURRENT_USER, Concat(L"Hive\\CLSID\\", clsid), L"", L"x");
    }
    // Writing the file makes its folder. The file itself must go again, because RegSaveKeyW fails
    // if its target exists.
    PutFile(path);
    DeleteFileW(path.c_str());
    ASSERT_TRUE(EnablePrivilege(SE_BACKUP_NAME, true));
    ASSERT_EQ(RegSaveKeyW(RegKey::Open(HKEY_CURRENT_USER, L"Hive").get(), path.c_str(), nullptr),
              0);
    // Switched off again, so that a privilege found enabled at the end was left on by the removal
    // and not by this setup.
    ASSERT_TRUE(EnablePrivilege(SE_BACKUP_NAME, false));
  }

  // Asks whether the privilege is switched on in the process token. Merely holding it is not
  // enough for PrivilegeCheck.
  static bool IsEnabled(const wchar_t* privilege) {
    PRIVILEGE_SET set{1, PRIVILEGE_SET_ALL_NECESSARY, {{*FindPrivilege(privilege), 0}}};
    BOOL enabled = FALSE;
    EXPECT_TRUE(PrivilegeCheck(OpenOwnToken(TOKEN_QUERY)->get(), &set, &enabled));
    return enabled;
  }

  static LSTATUS WINAPI Load(HKEY root, const wchar_t* name, const wchar_t* file) {
    // Sixteen characters are enough to tell the profiles apart: "C:\Homes\contest" is exactly that
    // long.
    events_.push_back(Concat(L"load ", name, L" from ", std::wstring_view(file).substr(0, 16)));
    if (lumo::Contains(file, L"busy")) return ERROR_SHARING_VIOLATION;
    // The real function is looked up in advapi32 by name, since a plain call would go through the
    // swapped import and end up here again.
    return FindExport<decltype(Load)>(GetModuleHandleW(L"advapi32"), "RegLoadKeyW")(root, name,
                                                                                    file);
  }

  static LSTATUS WINAPI Unload(HKEY root, const wchar_t* name) {
    events_.push_back(Concat(L"unload ", name));
    // Lists the classes while the hive is still loaded. After the unload they are out of reach.
    for (const auto& clsid : RegKey::Open(root, Concat(name, L"\\CLSID")).Subkeys()) {
      events_.back() += L" with " + clsid;
    }
    return FindExport<decltype(Unload)>(GetModuleHandleW(L"advapi32"), "RegUnLoadKeyW")(root, name);
  }

  // Static, because the replacements are plain functions that get no fixture object.
  static inline std::vector<std::wstring> events_;
  const ImportSwap load_{ThisModule(), "RegLoadKeyW", Load};
  const ImportSwap unload_{ThisModule(), "RegUnLoadKeyW", Unload};
};

TEST_F(OtherProfiles, EachHiveThatExistsIsLoadedInTurn) {
  AddProfile(L"1", L"%SystemDrive%\\Homes\\contest");
  AddProfile(L"2", L"C:\\Homes\\busy");
  AddProfile(L"3", L"C:\\Homes\\user");  // the process's own
  AddProfile(L"4", L"C:\\Homes\\missing");
  AddProfile(L"5", L"C:\\Homes\\own.dat");
  AddProfile(L"6", L"");
  for (const wchar_t* folder : {L"\\Homes\\contest", L"\\Homes\\busy", L"\\Homes\\user", L""}) {
    PutHive(Concat(L"C:", folder, kHiveFile));
  }
  PutHive(L"C:\\Homes\\own.dat");
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));

  EXPECT_TRUE(RemoveStaticVersionRedirectKeys());

  // The number in the name moves on only after a load that worked: contest takes User0, busy fails
  // as User1, and own.dat gets User1 again. That last path is itself a file and is loaded as the
  // hive. Neither the process's own profile nor the missing one leads to an attempt.
  EXPECT_THAT(events_,
              ElementsAre(L"load User0 from C:\\Homes\\contest", L"unload User0 with {Other}",
                          L"load User1 from C:\\Homes\\busy\\Lo",
                          L"load User1 from C:\\Homes\\own.dat", L"unload User1 with {Other}"));
  EXPECT_FALSE(IsEnabled(SE_BACKUP_NAME) || IsEnabled(SE_RESTORE_NAME));
}

TEST_F(OtherProfiles, NoneIsLoadedWithoutThePrivileges) {
  AddProfile(L"1", L"C:\\Homes\\other");
  // Has to come before the swap below, since saving the hive needs the real privilege.
  PutHive(L"C:\\Homes\\other" + kHiveFile);
  // Windows reports a privilege that the token lacks in just this way: the call returns TRUE and
  // only the last error, 1300, tells. Code that looked at the return value alone would go on to
  // load hives.
  SWAP_IMPORT(AdjustTokenPrivileges, [](auto...) {
    SetLastError(ERROR_NOT_ALL_ASSIGNED);
    return TRUE;
  });
  EnableDeployRegLog();

  // Profiles that cannot be reached do not make the removal fail.
  EXPECT_TRUE(RemoveStaticVersionRedirectKeys());

  EXPECT_THAT(events_, IsEmpty());
  EXPECT_THAT(TakeRegistrationLog(),
              IsSupersetOf({"   Adjust Token Privileges FAIL, error code[1300]",
                            "   failed to set Privileges"}));
}

}  // namespace
}  // namespace lumo
