#include <gmock/gmock.h>

#include "common/registry_names.h"
#include "tests/support/heap_blocks.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"
#include "tests/support/page_test.h"

namespace lumo {
namespace {

using Instance = PageTest;

HWND MakeWindow() {
  return CreateWindowW(L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                       nullptr, nullptr);
}

LONG_PTR ProcedureOf(HWND window) {
  return GetWindowLongPtrW(window, GWLP_WNDPROC);
}

TEST_F(Instance, GivesThePageTwoObjects) {
  Page page(browser_);
  ExpectResults(page, {
                          {"[window.Deploy, element, Deploy === element]",
                           "[[plug-in object], [plug-in object], false]"},
                          {"[element.version, 'version' in Deploy, 'unknown' in Deploy]",
                           "['11.121.0', true, false]"},
                          {"Deploy()", "undefined"},
                          {"collect(Deploy); element.version", "'11.121.0'"},
                      });
}

TEST_F(Instance, AnswersTheBrowsersQuestions) {
  const NPPluginFuncs& plugin = browser_.plugin();
  const Page page(browser_);
  const char* text = nullptr;
  EXPECT_EQ(plugin.getvalue(page.npp(), NPPVpluginNameString, &text), NPERR_NO_ERROR);
  EXPECT_STREQ(text, "NPRuntime Plugin");
  EXPECT_EQ(plugin.getvalue(page.npp(), NPPVariable{3}, &text), NPERR_GENERIC_ERROR);
  EXPECT_EQ(plugin.write(page.npp(), nullptr, 0, 77, nullptr), 77);

  NPP_t refused{};
  NPWindow window{};
  EXPECT_EQ(plugin.setwindow(&refused, &window), NPERR_GENERIC_ERROR);
  EXPECT_EQ(plugin.getvalue(&refused, NPPVpluginNameString, &text), NPERR_GENERIC_ERROR);
  EXPECT_EQ(plugin.destroy(&refused, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(plugin.destroy(nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);
}

TEST_F(Instance, FramesItsFirstWindowAndGivesItBack) {
  NPWindow first{};
  NPWindow second{};
  const auto window = static_cast<HWND>(first.window = MakeWindow());
  second.window = MakeWindow();
  ShowWindow(static_cast<HWND>(second.window), SW_HIDE);
  const LONG_PTR original = ProcedureOf(window);

  Page page(browser_);
  browser_.plugin().setwindow(page.npp(), &first);
  browser_.plugin().setwindow(page.npp(), &second);
  EXPECT_EQ(ProcedureOf(static_cast<HWND>(second.window)), original);

  const HDC dc = GetDC(window);
  PatBlt(dc, 0, 0, 40, 40, WHITENESS);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_UPDATENOW);
  EXPECT_EQ(GetPixel(dc, 39, 20), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 38, 20), RGB(255, 255, 255));

  page.Close();
  EXPECT_EQ(ProcedureOf(window), original);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
}

TEST_F(Instance, WithTheDomainCheckOnAnUnreadableAddressIsRefused) {
  for (const char* prologue :
       {"document.URL = 5", "document = 'text'",
        "Object.defineProperty(document, 'URL', {get: function () { throw 1; }})"}) {
    for (const DWORD setting : {5u, 1u}) {
      PutDword(HKEY_LOCAL_MACHINE, kToolkitKey, L"EnableDomainCheck", setting);
      Page page(browser_, {.prologue = prologue});
      const char* gated = setting == 1 ? kCallFails : "1";
      ExpectResults(page, {{"Deploy.getLumoGXEnabled()", gated},
                           {"element.getLumoGXEnabled()", gated},
                           {"Deploy.version", "'11.121.0'"}});
    }
  }
}

TEST(StartingInstance, MayBeClosedByItsPage) {
  SetEnvironmentVariableW(L"deployment.expiration.check.enabled", L"false");
  PutDword(HKEY_LOCAL_MACHINE, kToolkitKey, L"EnableDomainCheck", 1);
  browser::Browser browser;
  ASSERT_EQ(browser.Load(PluginPath()), "");
  for (const char* prologue :
       {"Object.defineProperty(document, 'URL', {get: window.close})",
        "var d = document; Object.defineProperty(window, 'document',"
        " {get: function () { window.close(); return d; }})",
        "Object.defineProperty(window, 'Deploy', {set: window.close})",
        "Object.defineProperty(window, 'Deploy', {set: function (deploy) {"
        " deploy.onLoad = deploy.onError = deploy; deploy.onStop = window; window.close(); }})"}) {
    EXPECT_FALSE(Page(browser, {.prologue = prologue}).IsOpen());
  }
  EXPECT_THAT(browser.host().violations(), testing::IsEmpty());
}

TEST_F(Instance, LivesOnWhenTheBrowserFailsIt) {
  NPNetscapeFuncs& functions = browser_.host().functions();
  const NPNetscapeFuncs working = functions;

  functions.getvalue = [](auto...) { return NPERR_GENERIC_ERROR; };
  Page windowless(browser_);
  functions.memalloc = [](uint32_t) -> void* { return nullptr; };
  ExpectResults(windowless, {{"window.Deploy", "undefined"}, {"element.version", kCallFails}});

  functions = working;
  functions.createobject = [](auto...) -> NPObject* { return nullptr; };
  Page objectless(browser_);
  EXPECT_EQ(objectless.startError(), NPERR_NO_ERROR);
  ExpectResults(objectless, {{"[window.Deploy, window.element]", "[undefined, undefined]"}});
}

// Memory runs out at each allocation in turn, from the very first.
TEST_F(Instance, SurvivesRunningOutOfMemoryAnywhere) {
  static int allowance;
  const ImportSwap scarce(
      browser_.library(), "malloc",
      +[](size_t size) { return allowance-- > 0 ? malloc(size) : nullptr; });

  std::set<std::string> outcomes;
  for (int start = 0; allowance <= 0; ++start) {
    allowance = start;
    Page page(browser_);
    outcomes.insert(page.startError() == NPERR_OUT_OF_MEMORY_ERROR
                        ? "no instance"
                        : page.Run("window.Deploy && Deploy.version").text);
  }
  EXPECT_THAT(outcomes, testing::UnorderedElementsAre("no instance", "undefined", "'11.121.0'"));
}

TEST_F(Instance, AThousandPagesLeaveNothingBehind) {
  const HeapBlocks blocks(browser_.library());
  const auto visit = [&] {
    Page page(browser_);
    ExpectResults(page, {{"Deploy.onLoad = element.onStop = function () {};"
                          " Deploy.onStop = element.onError = Deploy; Deploy.onError = element;"
                          " Deploy.version",
                          "'11.121.0'"}});
  };

  PutDword(HKEY_LOCAL_MACHINE, kToolkitKey, L"EnableDomainCheck", 0);
  visit();
  const int handlesBefore = CountHandles();
  const int blocksBefore = blocks.count();
  for (int i = 0; i < 1000; ++i) visit();
  EXPECT_EQ(CountHandles(), handlesBefore);
  EXPECT_EQ(blocks.count(), blocksBefore);
}

}  // namespace
}  // namespace lumo
