// The page tests are only as good as the stand-in browser's checks, so each is shown a mistake.
#include <gmock/gmock.h>

#include <cstring>
#include <thread>

#include "tests/support/page_test.h"

namespace lumo {
namespace {

using testing::ElementsAre;
using Order = browser::Host::SweepOrder;

// A plug-in that does nothing, so that the test can act in its name.
struct Scene {
  Scene() {
    browser.plugin().newp = [](auto...) { return NPERR_NO_ERROR; };
    browser.plugin().destroy = [](auto...) { return NPERR_NO_ERROR; };
    browser.plugin().getvalue = [](auto...) { return NPERR_GENERIC_ERROR; };
    page.emplace(browser);
    npp = page->npp();
  }

  NPObject* Window() {
    NPObject* window = nullptr;
    npn.getvalue(npp, NPNVWindowNPObject, &window);
    return window;
  }

  NPVariant Global(const char* name) {
    NPVariant value{};
    NPObject* window = Window();
    npn.getproperty(npp, window, npn.getstringidentifier(name), &value);
    npn.releaseobject(window);
    return value;
  }

  // Gives the page a plug-in object, whose call runs `onCall`. The page holds the only reference.
  NPObject* Publish(const char* name, decltype(NPClass::invokeDefault) onCall = nullptr) {
    objectClass.allocate = [](NPP, NPClass*) { return new NPObject; };
    objectClass.deallocate = [](NPObject* object) { delete object; };
    objectClass.invokeDefault = onCall;
    NPObject* object = npn.createobject(npp, &objectClass);
    NPObject* window = Window();
    NPVariant value{NPVariantType::kObject, {.objectValue = object}};
    npn.setproperty(npp, window, npn.getstringidentifier(name), &value);
    npn.releasevariantvalue(&value);
    npn.releaseobject(window);
    return object;
  }

  std::vector<std::string> Finish() {
    page.reset();
    return browser.host().violations();
  }

  browser::Browser browser;
  NPNetscapeFuncs& npn = browser.host().functions();
  NPClass objectClass{};
  std::optional<Page> page;
  NPP npp;
};

Scene* g_scene;

void FreeARunningFunction(Scene& s) {
  static NPVariant function;
  s.Publish("letGo", [](auto...) {
    g_scene->npn.releasevariantvalue(&function);
    return true;
  });
  s.page->Run("function handler() { letGo(); }");
  function = s.Global("handler");
  NPVariant result{};
  s.npn.invokeDefault(s.npp, function.value.objectValue, nullptr, 0, &result);
}

// The document was given to the plug-in, whose object then gives it back as the browser frees it.
NPVariant g_document;
void GiveTheDocumentBackWhenFreed(Scene& s) {
  s.Publish("object");
  s.objectClass.deallocate = [](NPObject* object) {
    g_scene->npn.releasevariantvalue(&g_document);
    delete object;
  };
}

TEST(StandInBrowser, CatchesEachMistake) {
  const struct {
    const char* violation;
    void (*mistake)(Scene&);
  } kCases[] = {
      {"NPN_GetStringIdentifier from another thread",
       [](Scene& s) { std::thread(s.npn.getstringidentifier, "name").join(); }},
      {"NPN_GetValue for a destroyed instance",
       [](Scene& s) {
         s.page->Close();
         s.Window();
       }},
      {"NPN_CreateObject for a destroyed instance",
       [](Scene& s) {
         s.browser.host().EndInstance(s.npp);
         s.npn.createobject(s.npp, &s.objectClass);
       }},
      {"NPN_PluginThreadAsyncCall for a destroyed instance",
       [](Scene& s) {
         s.page->Close();
         s.npn.pluginthreadasynccall(s.npp, nullptr, nullptr);
       }},
      {"use of a freed object",
       [](Scene& s) {
         NPObject* object = s.Publish("object");
         s.page->Close();
         s.npn.releaseobject(object);
       }},
      {"an object was freed while it ran", FreeARunningFunction},
      {"a freed object was released",
       [](Scene& s) {
         s.browser.host().SweepIn(Order::kOldestFirst);
         g_document = s.Global("document");
         GiveTheDocumentBackWhenFreed(s);
       }},
      {"a freed object was released",
       [](Scene& s) {
         s.browser.host().SweepIn(Order::kNewestFirst);
         GiveTheDocumentBackWhenFreed(s);
         g_document = s.Global("document");
       }},
      {"a reference to a page object was left over", [](Scene& s) { s.Global("document"); }},
      {"a reference to a plug-in object was left over",
       [](Scene& s) { s.npn.retainobject(s.Publish("object")); }},
      {"a plug-in object was released too often",
       [](Scene& s) {
         s.Publish("object");
         s.objectClass.invalidate = s.npn.releaseobject;
       }},
      {"an allocation was left over", [](Scene& s) { s.npn.memalloc(1); }},
      {"NPN_MemFree of memory that is not the browser's", [](Scene& s) { s.npn.memfree(&s); }},
      {"a write past the end of the browser's memory",
       [](Scene& s) {
         auto* text = static_cast<char*>(s.npn.memalloc(4));
         std::memcpy(text, "four", 5);
         s.npn.memfree(text);
       }},
      {"NPN_MemFree from another thread",
       [](Scene& s) { std::thread(s.npn.memfree, nullptr).join(); }},
  };
  for (const auto& [violation, mistake] : kCases) {
    Scene scene;
    g_scene = &scene;
    mistake(scene);
    EXPECT_THAT(scene.Finish(), ElementsAre(violation));
  }
}

TEST(StandInBrowser, RunsQueuedCallsUntilTheirPageCloses) {
  Scene s;
  int calls = 0;
  const auto count = +[](void* counter) { ++*static_cast<int*>(counter); };
  std::thread(s.npn.pluginthreadasynccall, s.npp, count, &calls).join();
  EXPECT_TRUE(s.browser.RunUntil([&] { return calls == 1; }));

  s.npn.pluginthreadasynccall(s.npp, count, &calls);
  s.page->Close();
  EXPECT_FALSE(s.browser.host().RunQueuedCall());
  EXPECT_THAT(s.Finish(), ElementsAre());
}

// As a browser may free an ended instance's handle, and give it to the next instance.
TEST(StandInBrowser, GivesTheNextPageTheHandleThatEndedLast) {
  Scene s;
  s.browser.host().EndInstance(s.npp);
  const Page next(s.browser);
  EXPECT_EQ(next.npp(), s.npp);
  EXPECT_EQ(next.npp()->pdata, nullptr);
  EXPECT_NE(Page(s.browser).npp(), s.npp) << "a handle that is in use";
  EXPECT_THAT(s.Finish(), ElementsAre());
}

TEST(StandInBrowser, ClosesAPageThatAsksInsideNPP_DestroyOnceThatHasReturned) {
  Scene s;
  s.browser.host().Destroy(s.npp, [&] {
    s.page->Run("window.close()");
    EXPECT_TRUE(s.page->IsOpen());
    return NPERR_NO_ERROR;
  });
  EXPECT_FALSE(s.page->IsOpen());
  EXPECT_THAT(s.Finish(), ElementsAre());
}

TEST(StandInBrowser, CarriesValuesThereAndBack) {
  Scene s;
  g_scene = &s;
  // relay(f, x...) calls f(x...).
  s.Publish("relay", [](NPObject*, const NPVariant* values, uint32_t count, NPVariant* result) {
    return g_scene->npn.invokeDefault(g_scene->npp, values->value.objectValue, values + 1,
                                      count - 1, result);
  });
  ExpectResults(*s.page,
                {
                    {"relay(Array, undefined, null, true, -7, 2.5, [1], relay)",
                     "[undefined, null, true, -7, 2.5, [1], [plug-in object]]"},
                    {R"(var text = 'é\0\ud83d\ude00'; relay(String, text) === text)", "true"},
                    {R"('\ud83d\ude00')", "'\xF0\x9F\x98\x80'"},
                    {"relay(function () { throw 'oops'; })", kCallFails},
                });
  EXPECT_THAT(s.Finish(), ElementsAre());
}

}  // namespace
}  // namespace lumo
