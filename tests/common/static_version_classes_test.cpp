#include "common/static_version_classes.h"

#include <gmock/gmock.h>

#include "tests/support/import_swap.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

constexpr wchar_t kDll[] = L"C:\\lre\\bin\\svsel.dll";
const std::wstring kClasses = L"Software\\Classes\\CLSID\\";

void Serve(HKEY root, const std::wstring& clsid) {
  PutString(root, kClasses + clsid + L"\\InprocServer32", L"", kDll);
}

TEST(StaticVersionClasses, EachVersionNeedsExactlyItsFamilies) {
  const struct {
    VersionQuad version;
    std::vector<std::wstring> clsids;
  } kCases[] = {
      {{1, 3, 0, 2}, {L"{E19F9331-3110-11D4-991C-005004D3B3DB}"}},
      {{1, 3, 1, 0}, {L"{CAFEEFAC-0013-0001-0000-ABCDEFFEDCBA}"}},
      {{1, 3, 1, 1},
       {L"{CAFEEFAC-0013-0001-0001-ABCDEFFEDCBA}", L"{CAFEEFAC-0013-0001-0001-ABCDEFFEDCBB}"}},
      {{1, 8, 0, 391},
       {L"{CAFEEFAC-0018-0000-0391-ABCDEFFEDCBA}", L"{CAFEEFAC-0018-0000-0391-ABCDEFFEDCBB}",
        L"{CAFEEFAC-0018-0000-0391-ABCDEFFEDCBC}"}},
  };
  for (const auto& [version, clsids] : kCases) {
    for (const std::wstring& clsid : clsids) {
      EXPECT_TRUE(
          StaticVersionClsidsNeedUpdate(version, version.update, kDll, ClassScope::kMachine));
      Serve(HKEY_LOCAL_MACHINE, clsid);
    }
    EXPECT_FALSE(
        StaticVersionClsidsNeedUpdate(version, version.update, kDll, ClassScope::kMachine));
  }
  EXPECT_TRUE(StaticVersionClsidsNeedUpdate({1, 3, 1, 0}, 2, kDll, ClassScope::kMachine));
  EXPECT_FALSE(StaticVersionClsidsNeedUpdate({1, 6, 0, 5}, 4, kDll, ClassScope::kMachine));
}

TEST(StaticVersionClasses, AServerIsStaleWhenMissingOrDifferentButNotWhenUnreadable) {
  const std::wstring clsid = kFixedStaticClsid;
  Serve(HKEY_CURRENT_USER, clsid);
  EXPECT_FALSE(IsInprocServerStale(clsid, kDll, ClassScope::kCurrentUser));
  EXPECT_TRUE(IsInprocServerStale(clsid, L"C:\\LRE\\bin\\svsel.dll", ClassScope::kCurrentUser));

  EXPECT_TRUE(DeleteUserClsidKey(clsid));
  EXPECT_TRUE(IsInprocServerStale(clsid, kDll, ClassScope::kCurrentUser));
  EXPECT_TRUE(DeleteUserClsidKey(clsid));

  SWAP_IMPORT(RegOpenKeyExW, [](auto...) -> LSTATUS { return ERROR_ACCESS_DENIED; });
  EXPECT_FALSE(IsInprocServerStale(clsid, kDll, ClassScope::kCurrentUser));
  EXPECT_FALSE(DeleteUserClsidKey(clsid));
}

TEST(StaticVersionClasses, LegacyRedirectionIsRead) {
  EXPECT_EQ(GetLegacyClsidTreatAs(), std::nullopt);
  PutString(HKEY_LOCAL_MACHINE, kClasses + L"{08B0E5C0-4FCB-11CF-AAA5-00401C608501}\\TreatAs", L"",
            L"{target}");
  EXPECT_EQ(GetLegacyClsidTreatAs(), L"{target}");
}

}  // namespace
}  // namespace lumo
