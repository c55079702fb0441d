#include "plugin/npdeployLumo1/browser_functions.h"

#include <gmock/gmock.h>

namespace lumo {
namespace {

TEST(BrowserFunctions, AreNotCalledInABrowserTooOldForThem) {
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  table.write = [](NPP, NPStream*, int32_t length, void*) { return length; };
  table.geturlnotify = [](auto...) { return NPERR_NO_ERROR; };
  SetBrowserFunctions(&table);

  for (const uint16_t minor : {uint16_t{7}, uint16_t{8}, uint16_t{9}}) {
    table.version = minor;
    EXPECT_EQ(NPN_Write(nullptr, nullptr, 5, nullptr), minor >= 8 ? 5 : -1);
    EXPECT_EQ(NPN_GetURLNotify(nullptr, "", "", nullptr),
              minor >= 9 ? NPERR_NO_ERROR : NPERR_INCOMPATIBLE_VERSION_ERROR);
  }
}

TEST(BrowserFunctions, BeyondTheEndOfAShortTableFailUnread) {
  // The table ends where its page does, so that reading on would crash.
  constexpr size_t kPageSize = 4096;
  constexpr uint16_t kSize = offsetof(NPNetscapeFuncs, getvalue);
  auto* pages =
      static_cast<char*>(VirtualAlloc(nullptr, 2 * kPageSize, MEM_RESERVE, PAGE_NOACCESS));
  VirtualAlloc(pages, kPageSize, MEM_COMMIT, PAGE_READWRITE);
  auto* table = reinterpret_cast<NPNetscapeFuncs*>(pages + kPageSize - kSize);
  table->size = kSize;
  table->uagent = [](NPP) { return "old"; };
  SetBrowserFunctions(table);

  EXPECT_STREQ(NPN_UserAgent(nullptr), "old");
  EXPECT_EQ(NPN_GetValue(nullptr, NPNVWindowNPObject, nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  EXPECT_FALSE(NPN_Enumerate(nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(NPN_PluginThreadAsyncCall(nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace lumo
