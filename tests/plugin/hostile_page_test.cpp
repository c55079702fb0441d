// What a page can do to the plug-in with nothing but its script: hand the plug-in's own objects
// back to it, close itself inside what the plug-in calls, and run on after its instance has gone.
#include <gmock/gmock.h>

#include "tests/support/page_test.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using HostilePage = PageTest;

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

}  // namespace
}  // namespace lumo
