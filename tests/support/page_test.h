#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tools/browser/page.h"

namespace lumo {

using browser::kCallFails;
using browser::Page;

std::wstring PluginPath();

// A script, and what it gives as it would be typed: "1", "'one'", "null", "[true, 2]", kCallFails.
struct ScriptCase {
  std::string script;
  std::string result;
};

// Runs the scripts in order, on the one page.
void ExpectResults(Page& page, std::initializer_list<ScriptCase> cases);

// Has the built DLL loaded in the stand-in browser, with its expiration check off. The test fails
// if the plug-in breaks one of the browser's rules.
class PageTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Switches the page-origin check on, and opens a page that it refuses.
  Page RefusedPage();

  browser::Browser browser_;
};

}  // namespace lumo
