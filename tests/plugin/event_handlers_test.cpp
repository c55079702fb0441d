#include <gmock/gmock.h>

#include <climits>

#include "tests/support/import_swap.h"
#include "tests/support/page_test.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using testing::ElementsAre;
using EventHandlers = PageTest;

TEST_F(EventHandlers, OnLoadFiresOncePerNewFunction) {
  Page page(browser_);
  ExpectResults(page,
                {
                    {"[Deploy.onLoad, Deploy.onStop, Deploy.onError]", "[null, null, null]"},
                    {"var fired = 0; function count() { ++fired; return {}; }", "undefined"},
                    {"Deploy.onStop = Deploy.onError = count; fired", "0"},
                    {"Deploy.onLoad = count; Deploy.onLoad = count; fired", "1"},
                    {"[Deploy.onLoad === count, element.onLoad]", "[true, null]"},
                    {"Deploy.onLoad = 5; Deploy.onLoad", "null"},
                    {"Deploy.onLoad = count; fired", "2"},
                    {"Deploy.onLoad = function () { throw 'oops'; }; 'survived'", "'survived'"},
                    {"Deploy.version = count", kCallFails},
                    {"Deploy.onUnload = count", kCallFails},
                });
}

TEST_F(EventHandlers, OnlyTheElementHearsTheStop) {
  Page page(browser_);
  page.Run(R"(
    Deploy.onStop = function () { console.log('Deploy stopped'); };
    element.onStop = function () {
      console.log('element stopped');
      element.onLoad = function () { console.log('late load'); };
      element.onStop = function () { console.log('late stop'); };
    };)");
  page.Close();
  EXPECT_THAT(page.console(), ElementsAre("element stopped", "late stop"));
}

// A closing page's objects are freed whatever their counts, and in any order.
TEST_F(EventHandlers, MayBeThePlugInsOwnObjects) {
  standin::Install();
  for (const char* script : {
           "Deploy.onStop = Deploy",
           "element.onError = Deploy; Deploy.onError = element",
           "element.onLoad = element; Deploy.onLoad = Deploy.rvms; Deploy.onError = Deploy.rvms[0]",
           "element.onStop = function () { Deploy.onStop = Deploy; element.onError = element; }",
       }) {
    Page page(browser_);
    EXPECT_FALSE(page.Run(script).threw) << script;
  }
}

// Two elements of one page are two instances, and the browser frees each one's objects as it ends.
TEST_F(EventHandlers, MayBeTheObjectsOfAnotherElement) {
  const NPNetscapeFuncs& npn = browser_.host().functions();
  const auto elementOf = [&](const Page& page) {
    NPObject* element = nullptr;
    EXPECT_EQ(browser_.plugin().getvalue(page.npp(), NPPVpluginScriptableNPObject, &element),
              NPERR_NO_ERROR);
    return element;
  };
  for (const bool firstEndsFirst : {true, false}) {
    Page first(browser_), second(browser_);
    NPObject* const firstElement = elementOf(first);
    NPObject* const secondElement = elementOf(second);
    // Each is a handler of the other, as the page would make them with firstElement.onError = ...
    for (const auto& [holder, handler] :
         {std::pair(firstElement, secondElement), std::pair(secondElement, firstElement)}) {
      NPVariant value{.type = NPVariantType::kObject, .value = {.objectValue = handler}};
      EXPECT_TRUE(holder->_class->setProperty(holder, npn.getstringidentifier("onError"), &value));
    }
    npn.releaseobject(firstElement);
    npn.releaseobject(secondElement);
    (firstEndsFirst ? first : second).Close();
  }

  // One whose instance has ended is not kept, even while the browser has yet to free it.
  Page first(browser_), second(browser_);
  NPObject* const firstElement = elementOf(first);
  NPObject* const secondElement = elementOf(second);
  browser_.plugin().destroy(second.npp(), nullptr);
  const NPIdentifier onError = npn.getstringidentifier("onError");
  NPVariant value{.type = NPVariantType::kObject, .value = {.objectValue = secondElement}};
  EXPECT_TRUE(firstElement->_class->setProperty(firstElement, onError, &value));
  NPVariant held{};
  EXPECT_TRUE(firstElement->_class->getProperty(firstElement, onError, &held));
  EXPECT_EQ(held.type, NPVariantType::kNull);
  npn.releaseobject(firstElement);
  npn.releaseobject(secondElement);
}

// Running out of memory as a handler is booked under both elements leaves nothing behind.
TEST_F(EventHandlers, AnotherElementIsKeptWhollyOrNotAtAll) {
  static int allowance;
  const ImportSwap scarce(
      browser_.library(), "malloc",
      +[](size_t size) { return allowance-- > 0 ? malloc(size) : nullptr; });
  const NPNetscapeFuncs& npn = browser_.host().functions();
  const NPIdentifier onError = npn.getstringidentifier("onError");

  // Gives the first element the second as its onError, with memory for so many blocks.
  const auto book = [&](int blocks, bool firstEndsFirst) {
    allowance = INT_MAX;
    Page first(browser_), second(browser_);
    NPObject* firstElement = nullptr;
    NPObject* secondElement = nullptr;
    browser_.plugin().getvalue(first.npp(), NPPVpluginScriptableNPObject, &firstElement);
    browser_.plugin().getvalue(second.npp(), NPPVpluginScriptableNPObject, &secondElement);
    NPVariant value{.type = NPVariantType::kObject, .value = {.objectValue = secondElement}};
    allowance = blocks;
    const bool kept = firstElement->_class->setProperty(firstElement, onError, &value);
    allowance = INT_MAX;

    NPVariant held{};
    EXPECT_TRUE(firstElement->_class->getProperty(firstElement, onError, &held));
    EXPECT_EQ(held.type, kept ? NPVariantType::kObject : NPVariantType::kNull) << blocks;
    npn.releasevariantvalue(&held);
    npn.releaseobject(firstElement);
    npn.releaseobject(secondElement);
    // The one that ends first takes its books along.
    (firstEndsFirst ? first : second).Close();
    return kept;
  };

  int blocks = 0;
  for (; !book(blocks, true); ++blocks) book(blocks, false);
  EXPECT_GT(blocks, 0);
}

// A nested NPP_Destroy for an instance that is ending already does nothing.
TEST_F(EventHandlers, SurviveTheBrowserEndingTheElementAgainAsItStops) {
  std::vector<NPError> nested;
  const NPP npp = Page(browser_).npp();  // which the next page gets
  Page page(browser_, {.echo = [&](const std::string&) {
              nested.push_back(browser_.plugin().destroy(npp, nullptr));
            }});
  page.Run("element.onStop = function () { console.log('stopping'); element.onLoad = element; }");
  EXPECT_EQ(browser_.plugin().destroy(npp, nullptr), NPERR_NO_ERROR);
  EXPECT_THAT(nested, ElementsAre(NPERR_NO_ERROR));
  EXPECT_THAT(page.console(), ElementsAre("stopping"));
  ExpectResults(page, {{"element.version", kCallFails}});
}

// The browser carries out a close that the page asks for as its element ends, once it has ended.
TEST_F(EventHandlers, MayCloseThePageAsTheElementStops) {
  Page page(browser_);
  page.Run("element.onStop = function () { Deploy.onStop = Deploy; window.close(); }");
  EXPECT_EQ(browser_.plugin().destroy(page.npp(), nullptr), NPERR_NO_ERROR);
  EXPECT_FALSE(page.IsOpen());
}

// A browser may still run the page's script before it frees the objects.
TEST_F(EventHandlers, AreNotKeptOnceTheInstanceHasGone) {
  Page page(browser_);
  browser_.plugin().destroy(page.npp(), nullptr);
  ExpectResults(page, {{"Deploy.onStop = element.onError = Deploy", kCallFails},
                       {"element.onStop = function () { console.log('late stop'); }", kCallFails},
                       {"element.onStop", kCallFails}});
  EXPECT_THAT(page.console(), testing::IsEmpty());
}

TEST_F(EventHandlers, MayClearThemselvesOrCloseThePage) {
  Page page(browser_);
  page.Run(R"(
    element.onStop = function () { element.onStop = null; console.log('stopped'); };
    Deploy.onLoad = function () { Deploy.onLoad = null; window.close(); };)");
  EXPECT_THAT(page.console(), ElementsAre("stopped"));
}

}  // namespace
}  // namespace lumo
