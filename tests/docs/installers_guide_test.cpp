// Runs the installer that build_installer_project made from the installers' guide.
#include <gmock/gmock.h>

#include <algorithm>

#include "common/process.h"
#include "platform/encoding.h"
#include "runtime/installed_runtimes.h"
#include "tests/support/machine.h"
#include "tools/installer/elevation_refresh.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using testing::Contains;
using testing::Not;

std::wstring GuideInstaller() {
  std::wstring path =
      L"Z:" + ToWide(LUMO_INSTALLER_PROJECT "/build/my-installer.exe", Encoding::kUtf8);
  std::ranges::replace(path, L'/', L'\\');
  return path;
}

DWORD RunGuideInstaller(const standin::Runtime& runtime) {
  const auto process = CreateProcessChecked(
      GuideInstaller(), Concat(L"my-installer \"", runtime.home, L"\" ", runtime.version));
  EXPECT_TRUE(process.value().Wait(60'000));
  return process->ExitCode().value();
}

TEST(InstallersGuide, ItsInstallerRegistersARuntimeThatPagesSee) {
  const standin::Runtime runtime;
  standin::LayFiles(runtime);

  // Wine's own ieframe.dll fails that one step, as the guide says.
  EXPECT_EQ(RunGuideInstaller(runtime), 1u);
  EXPECT_THAT(TakeRegistrationLog(), Contains("RegisterforElevation FAIL"));

  standin::SupplyElevationRefresh();
  EXPECT_EQ(RunGuideInstaller(runtime), 0u);
  EXPECT_THAT(TakeRegistrationLog(), Not(Contains(testing::HasSubstr("FAIL"))));
  const auto runtimes = ListInstalledRuntimes();
  ASSERT_EQ(runtimes.size(), 1u);
  EXPECT_EQ(runtimes[0].version, runtime.version);
  EXPECT_EQ(runtimes[0].home, runtime.home);
}

}  // namespace
}  // namespace lumo
