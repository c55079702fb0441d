#include "runtime/installed_runtimes.h"

#include <gmock/gmock.h>

#include "common/registry_names.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "tests/support/machine.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

void PutHome(const wchar_t* version, const std::wstring& home) {
  PutString(HKEY_LOCAL_MACHINE, RuntimeKey(version), kLumoHome, home);
}

TEST(InstalledRuntimes, AreTheFullVersionsWhoseFilesAreThere) {
  EXPECT_THAT(ListInstalledRuntimes(), IsEmpty());
  EXPECT_EQ(FindHighestInstalledRuntime(), L"");

  const std::wstring home = standin::Install({.version = L"1.6.0_9", .gxVersion = L"2.2"}).home;
  for (const wchar_t* version : {L"1.3.0_05", L"1.3.1", L"1.6.0_10", L"1.9"})
    PutHome(version, home);
  PutFile(Concat(L"C:\\no vm", kLauncherFile));
  PutHome(L"1.7.0", L"C:\\no vm");

  const auto record = [&](const wchar_t* version) {
    return DeployRecord(version, L"2.2", home, /*browserDefault=*/true, /*running=*/false);
  };
  EXPECT_THAT(ListInstalledRuntimes(),
              ElementsAre(record(L"1.3.1"), record(L"1.6.0_10"), record(L"1.6.0_9")));
  EXPECT_EQ(FindHighestInstalledRuntime(), L"1.6.0_9");
  EXPECT_EQ(GetBrowserRuntimeRecord(), record(L"1.3.1"));

  RegKey::Create(HKEY_LOCAL_MACHINE, PluginKey(kPluginVersion)).DeleteValue(kLumoHome);
  EXPECT_EQ(GetBrowserRuntimeRecord(), DeployRecord());
}

TEST(InstalledRuntimes, NeedAHomeThatIsAPlainText) {
  const standin::Runtime runtime = standin::Install({.gxVersion = L"2.2"});
  const std::string bytes(BytesOf(runtime.home));
  const std::pair<RegValue, bool> cases[] = {
      {{REG_SZ, bytes}, true},
      {{REG_SZ, bytes + 'x'}, true},
      {TextValue(REG_EXPAND_SZ, runtime.home), false},
      {TextValue(REG_BINARY, runtime.home), false},
      {TextValue(REG_SZ, runtime.home + std::wstring(2048, L'\0')), false},
      {{REG_SZ, ""}, false},
  };
  for (const auto& [value, counts] : cases) {
    SCOPED_TRACE(testing::Message() << "type " << value.type << ", size " << value.bytes.size());
    PutValue(HKEY_LOCAL_MACHINE, RuntimeKey(runtime.version), kLumoHome, value);
    EXPECT_EQ(GetRuntimeHome(runtime.version), counts ? runtime.home : L"");
    EXPECT_EQ(GetRuntimeLumoGxVersion(runtime.version), counts ? L"2.2" : L"");
  }
}

// Its files would be looked for from the current drive's root or directory.
TEST(InstalledRuntimes, NeedAHomeThatIsAFullPath) {
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  standin::LayFiles({.home = L"C:"});
  standin::LayFiles({.home = L"C:\\lre"});
  for (const wchar_t* home : {L"", L"lre", L"\\lre", L"C:lre"}) {
    PutHome(L"1.8.0", home);
    EXPECT_FALSE(IsRuntimeInstalled(L"1.8.0")) << home;
    EXPECT_THAT(ListInstalledRuntimes(), IsEmpty()) << home;
  }
}

TEST(InstalledRuntimes, TheGxVersionIsOnTheFirstLineWithExactlyItsName) {
  PutHome(L"1.8.0", L"C:\\lre");
  EXPECT_EQ(GetRuntimeLumoGxVersion(L"1.8.0"), L"");
  const std::pair<const char*, const wchar_t*> cases[] = {
      {"lumogx.runtime.version = 2.2\r\nlumogx.runtime.version=2.2.40\r\n", L"2.2.40"},
      {"lumogx.runtime.version=a=\xe9 \nlumogx.runtime.version=2\n", L"a=\u00e9 "},
      {"\n#lumogx.runtime.version=1\nlumogx.runtime.version=8.0", L"8.0"},
      {"Lumogx.runtime.version=1\nlumogx.runtime.version\n", L""},
  };
  for (const auto& [properties, version] : cases) {
    PutFile(L"C:\\lre\\lib\\lumogx.properties", properties);
    EXPECT_EQ(GetRuntimeLumoGxVersion(L"1.8.0"), version) << properties;
  }
}

TEST(InstalledRuntimes, TheRunningOneIsAboveTheLastFolderNamedBin) {
  EXPECT_EQ(GetRunningRuntimeHome(), L"");
  for (const std::wstring home : {L"C:\\binaries\\lre", L"C:\\bin\\A long name"}) {
    standin::Install({.home = home});
    const Library vm(LoadLibraryW(ConvertPath(home + kVmFile, PathForm::kShort).value().c_str()));
    EXPECT_EQ(GetRunningRuntimeRecord().home, home);
  }
}

}  // namespace
}  // namespace lumo
