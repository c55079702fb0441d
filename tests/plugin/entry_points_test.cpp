#include <gmock/gmock.h>

#include <tuple>

#include "platform/encoding.h"
#include "platform/text.h"
#include "platform/version_resource.h"
#include "tests/support/image.h"
#include "tests/support/machine.h"
#include "tests/support/page_test.h"

namespace lumo {
namespace {

using EntryPoints = PageTest;

TEST_F(EntryPoints, AreTheOnlyExportsOfAHardenedLibraryWithFewImports) {
  const HMODULE library = browser_.library();
  const Image image(library);
  EXPECT_EQ(image.exports().NumberOfFunctions, 3u);
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(1)),
            GetProcAddress(library, "NP_GetEntryPoints"));
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(2)), GetProcAddress(library, "NP_Initialize"));
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(3)), GetProcAddress(library, "NP_Shutdown"));

  constexpr int kHardening = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE |
                             IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA |
                             IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
  EXPECT_EQ(image.headers().OptionalHeader.DllCharacteristics & kHardening, kHardening);

  for (const auto* import = image.imports(); import->Name; ++import) {
    EXPECT_THAT(ToLowerCase(WidenBytes(image.At<char>(import->Name))),
                testing::AnyOf(L"advapi32.dll", L"gdi32.dll", L"kernel32.dll", L"msvcrt.dll",
                               L"user32.dll"));
  }
}

TEST_F(EntryPoints, VersionBlockNamesTheMimeType) {
  const auto version = VersionResource::Read(PluginPath());
  ASSERT_TRUE(version);
  EXPECT_EQ(version->String(L"MIMEType"), L"application/lumo-deployment-toolkit");
  EXPECT_EQ(version->String(L"Full Version"), L"11.121.0.0");
  EXPECT_EQ(version->FixedInfo().value().dwFileVersionMS, static_cast<DWORD>(MAKELONG(121, 11)));
}

TEST_F(EntryPoints, FillOnlyWhatTheTablesSizeCovers) {
  auto* getEntryPoints = FindExport<NPError(void*)>(browser_.library(), "NP_GetEntryPoints");
  EXPECT_EQ(getEntryPoints(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);

  const struct {
    uint16_t size;
    const char* written;  // the version, then each function
  } kCases[] = {
      {9, "..............."},   {10, "x.............."},  {23, "xx............."},
      {104, "xxxxxxxxxxxx..."}, {112, "xxxxxxxxxxxx.x."}, {120, "xxxxxxxxxxxxxxx"},
  };
  for (const auto& [size, expected] : kCases) {
    constexpr uint64_t kUntouched = 0xAAAAAAAAAAAA0000;
    std::vector<uint64_t> table(15, kUntouched | size);
    EXPECT_EQ(getEntryPoints(table.data()),
              size < 120 ? NPERR_INVALID_FUNCTABLE_ERROR : NPERR_NO_ERROR);
    std::string written;
    for (const uint64_t slot : table) written += slot == (kUntouched | size) ? '.' : 'x';
    EXPECT_EQ(written, expected) << size;
  }
  EXPECT_EQ(browser_.plugin().version, 27);
  EXPECT_EQ(browser_.plugin().appletClass, nullptr);
}

TEST_F(EntryPoints, ARefusedBrowserTableIsNotKept) {
  auto* initialize = FindExport<NPError(NPNetscapeFuncs*)>(browser_.library(), "NP_Initialize");
  NPNetscapeFuncs future{};
  future.version = 0x0100;
  EXPECT_EQ(initialize(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  EXPECT_EQ(initialize(&future), NPERR_INCOMPATIBLE_VERSION_ERROR);

  Page page(browser_);
  ExpectResults(page, {{"Deploy.version", "'11.121.0'"}});
}

// A browser frees an idle plug-in and loads it again later, many times over a session.
TEST_F(EntryPoints, LoadingAgainAndAgainLeavesNothingBehind) {
  // The handles, the next free thread-local index, and the bytes in the heap: the stand-in
  // browser's own grow with each page.
  const auto left = [](bool withPages) {
    return std::tuple(CountHandles(), NextFreeTlsIndex(), withPages ? 0 : HeapBytesInUse());
  };
  const auto reload = [&](bool withPage) {
    browser_.Unload();
    ASSERT_EQ(browser_.Load(PluginPath()), "");
    if (!withPage) return;
    Page page(browser_);
    ExpectResults(page, {{"Deploy.version", "'11.121.0'"}});
  };

  constexpr int kLoads = 2000;
  constexpr int kStep = 250;  // counting takes a while
  reload(true);
  for (const bool withPages : {false, true}) {
    browser_.Unload();
    const auto before = left(withPages);
    for (int done = 0; done < kLoads && !HasFailure(); done += kStep) {
      for (int i = 0; i < kStep; ++i) reload(withPages);
      browser_.Unload();
      ASSERT_EQ(left(withPages), before)
          << done + kStep << " loads" << (withPages ? ", each with a page" : "");
    }
  }
}

}  // namespace
}  // namespace lumo
