// What a page can do to the plug-in with nothing but its script: hand the plug-in's own objects
// back to it, close itself inside what the plug-in calls, and run on after its instance has gone.
#include <gmock/gmock.h>

#include "common/registry_names.h"
#include "tests/support/machine.h"
#include "tests/support/page_test.h"
#include "tools/runtime/layout.h"
#include "tools/server/web_server.h"

namespace lumo {
namespace {

using HostilePage = PageTest;

constexpr char kRecorder[] = R"(
  var heard = [];
  function hear(status) { if (status !== 10001) heard.push(status); })";

// As arguments, callbacks, handlers and a launch's members, they are all given back as the page
// closes, whichever way round the browser frees them.
TEST_F(HostilePage, MayHandThePlugInItsOwnObjectsAnywhere) {
  standin::Install();
  standin::WebServer server;  // which offers only the runtime that is there already
  server.Serve("/manifest",
               "<lumo-deployment-toolkit><lumo version=\"1.8.0_121\" url=\"http://localhost/\"/>"
               "</lumo-deployment-toolkit>");
  PutString(HKEY_LOCAL_MACHINE, kToolkitKey, L"URLOverride", server.Url("/manifest"));
  Page page(browser_, {.prologue = kRecorder});
  ExpectResults(
      page,
      {
          {"var list = Deploy.rvms, item = list[0]; Deploy.onLoad = item; element.onStop = list;"
           " Deploy.onError = element; [Deploy.installLatestLRE(Deploy),"
           " Deploy.installLRE('1.8+', element, list), Deploy.installLRE('1.8+', Deploy, item)]",
           "[1, 1, 1]"},
          {"[Deploy.installLatestLRE(hear), Deploy.installLRE('1.8+', hear)]", "[1, 1]"},
          {"Deploy.launchApp({url: 'a', jnlp_content: Deploy, params: element, vmargs: list,"
           " appargs: [item, 'b']})",
           "1"},
          {"[Deploy.launchApp(Deploy), Deploy.launchApp(list), Deploy.launchApp(item)]",
           "[0, 0, 0]"},
          {"[Deploy.setInstallerType(Deploy), Deploy.setAdditionalPackages(list)]", "[0, 0]"},
          // An object is never read as a String, so none of the page's script runs for it.
          {"Deploy.compareVersion({toString: function () { window.close(); return '1.8.0'; }},"
           " '1.8.0')",
           kCallFails},
      });
  // Each request tells its callbacks in turn, so by now ours have heard all.
  EXPECT_TRUE(page.RunUntil("heard.length === 2"));
  ExpectResults(page, {{"heard", "[0, 0]"}});
  EXPECT_TRUE(page.IsOpen());
}

// Its onStop runs inside NPP_Destroy, while the instance is still there to serve it.
TEST_F(HostilePage, MayUseThePlugInAsItStops) {
  standin::Install();
  Page page(browser_);
  page.Run(R"(element.onStop = function () {
    console.log(Deploy.rvms[0].version, element.browserRVM.version);
    Deploy.onLoad = element.onStop = element.onError = element.rvms;
    window.close();
  })");
  page.Close();
  EXPECT_THAT(page.console(), testing::ElementsAre("1.8.0_121 1.8.0_121"));
}

// A browser may run the page's script after NPP_Destroy, before it frees the objects. By then the
// instance handle is dead, and not one member may call the browser with it.
TEST_F(HostilePage, IsServedNothingOnceTheInstanceHasGone) {
  standin::Install();
  Page page(browser_);
  ExpectResults(page, {{"var list = Deploy.rvms, item = list[0]; item.version", "'1.8.0_121'"}});
  browser_.plugin().destroy(page.npp(), nullptr);
  for (const char* use :
       {"Deploy.rvms", "element.browserRVM", "Deploy.runningRVM", "Deploy.version",
        "Deploy.launchApp({url: 'a'})", "Deploy.installLRE('1.8+', function () {})",
        "Deploy.compareVersion('1.8.0', '1.8.0')", "list.length", "list.get(0)", "item.version",
        "item(0)", "Deploy()", "Deploy.onLoad = function () {}"}) {
    ExpectResults(page, {{use, kCallFails}});
  }
  ExpectResults(page, {{"['rvms' in Deploy, 'version' in item]", "[true, true]"}});
}

// A browser may give an ended instance's handle to the next one, while the old page still runs.
TEST_F(HostilePage, IsServedNothingThroughAHandleThatNowHasAnotherInstance) {
  Page old(browser_);
  ExpectResults(
      old, {{"var d = Deploy, e = element; [d.version, e.version]", "['11.121.0', '11.121.0']"}});
  browser_.plugin().destroy(old.npp(), nullptr);
  Page next(browser_);
  ASSERT_EQ(next.npp(), old.npp());
  for (const char* use : {"d.version", "e.version", "d.rvms", "d.onLoad = function () {}",
                          "e.onStop = function () {}", "d.onError = Deploy"}) {
    ExpectResults(old, {{use, kCallFails}});
  }
  ExpectResults(
      next, {{"var d = Deploy; element.onStop = function () {}; Deploy.version", "'11.121.0'"}});
  old.Close();
  ExpectResults(next, {{"[d.version, element.onStop !== null]", "['11.121.0', true]"}});
}

}  // namespace
}  // namespace lumo
