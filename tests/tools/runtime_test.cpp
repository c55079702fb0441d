#include <gmock/gmock.h>

#include "common/process.h"
#include "platform/library.h"
#include "platform/version_resource.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo::standin {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::FieldsAre;

TEST(StandInRuntime, ProgramsRecordTheirCommandLinesAndEndAsTold) {
  const std::wstring program = Install().Bin() + L"\\lumow.exe";
  const auto run = [&](const wchar_t* commandLine) {
    const auto process = CreateProcessChecked(program, commandLine);
    process.value().Wait();
    EXPECT_THAT(TakeCalls(), ElementsAre(FieldsAre(program, commandLine, _)));
    return process->ExitCode().value();
  };
  EXPECT_EQ(run(L" -cp \"\u00e9 x\""), 0u);
  Answer(L"lumow.exe", 3);
  Answer(L"-ask", 4);
  EXPECT_EQ(run(L"lumow.exe -tell"), 3u);
  EXPECT_EQ(run(L"lumow.exe -ask 1"), 4u);

  auto hold = std::make_optional<Hold>(L"-wait");
  const auto held = CreateProcessChecked(program, L"lumow.exe -wait");
  EXPECT_EQ(AwaitCalls().at(0).process, GetProcessId(held.value().handle()));
  EXPECT_FALSE(held->Wait(100));
  hold.reset();
  EXPECT_TRUE(held->Wait());
}

TEST(StandInRuntime, LibrariesCarryAVersionAndRecordTheirCalls) {
  const std::wstring path = Install({.pluginVersion = L"1.6.0_20"}).Bin() + L"\\lp2svsel.dll";
  EXPECT_EQ(VersionResource::Read(path).value().String(L"FileVersion"), L"6.0.200.0");
  StampVersion(path, {12, 1, 2, 3}, L"12.1.2-b05");
  EXPECT_EQ(VersionResource::Read(path).value().String(L"Full Version"), L"12.1.2-b05");

  const Library library(LoadLibraryW(path.c_str()));
  EXPECT_THAT(TakeLoads(), ElementsAre(path));
  auto* redirect = FindExport<BOOL(int, int)>(library.get(), "RedirectAllStaticVersionKeys");
  ASSERT_TRUE(redirect);
  EXPECT_EQ(redirect(1, 0), TRUE);
  EXPECT_THAT(TakeCalls(), ElementsAre(FieldsAre(path, L"RedirectAllStaticVersionKeys(1, 0)", _)));
  Answer(L"RedirectAllStaticVersionKeys", FALSE);
  EXPECT_EQ(redirect(1, 0), FALSE);
}

}  // namespace
}  // namespace lumo::standin
