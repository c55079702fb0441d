// The demo reads a page as a browser would, as far as its scripts and the plug-in go.
#include "tools/demo/html_page.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lumo::demo {
namespace {

using Scripts = std::vector<std::pair<std::string, int>>;

Scripts ScriptsOf(const HtmlPage& page) {
  Scripts scripts;
  for (const PageScript& script : page.scripts) scripts.emplace_back(script.text, script.firstLine);
  return scripts;
}

TEST(HtmlPage, ReadsTheInlineScriptsAndWhetherThePluginIsEmbedded) {
  const struct {
    std::string html;
    bool embedsPlugin;
    Scripts scripts;
  } kCases[] = {
      {"<embed type=\"application/lumo-deployment-toolkit\">\n<script>a()</script>\n"
       "<SCRIPT type='text/javascript'>\nb()\n</SCRIPT >",
       true,
       {{"a()", 2}, {"\nb()\n", 3}}},
      {"<EMBED TYPE=Application/Lumo-Deployment-Toolkit>", true, {}},
      {"<embed\nhidden type = 'application/lumo-deployment-toolkit' width=0>", true, {}},
      {"<embed/type=\"application/lumo-deployment-toolkit\">", true, {}},
      {"<embed type=\"application/other\">", false, {}},
      {"<embed data-type=\"application/lumo-deployment-toolkit\">", false, {}},
      {"<embedded type=\"application/lumo-deployment-toolkit\">", false, {}},
      // A tag's name ends at a space, a slash or its end; the attribute is its own word.
      {"<scripts>a()</scripts><script/>b()</script>", false, {{"b()", 1}}},
      {"<script data-note=\"no src here\">a()</script>", false, {{"a()", 1}}},
      // What a comment holds is no tag, and a tag's body is no tag either.
      {"<!-- <script>a()</script> --><script>b()</script>", false, {{"b()", 1}}},
      {"<script>var t = '<embed type=application/lumo-deployment-toolkit>';</script>",
       false,
       {{"var t = '<embed type=application/lumo-deployment-toolkit>';", 1}}},
      // What never ends takes the rest of the page.
      {"<script>a()", false, {{"a()", 1}}},
      {"<script>a()</script><!-- <script>b()</script>", false, {{"a()", 1}}},
      {"<script type=\"text/javascript\"", false, {}},
      {"", false, {}},
  };
  for (const auto& [html, embedsPlugin, scripts] : kCases) {
    const HtmlPage page = ReadHtmlPage(html);
    EXPECT_EQ(page.embedsPlugin, embedsPlugin) << html;
    EXPECT_EQ(ScriptsOf(page), scripts) << html;
  }
}

TEST(HtmlPage, RefusesAScriptFromAFileAndNamesItsLine) {
  for (const char* html :
       {"<embed type=\"application/lumo-deployment-toolkit\">\n\n<script src=\"deploy.js\">",
        "\n\n<script defer SRC=deploy.js></script>", "\n\n<script src></script>"}) {
    try {
      ReadHtmlPage(html);
      ADD_FAILURE() << html;
    } catch (const std::runtime_error& refusal) {
      EXPECT_STREQ(refusal.what(),
                   "The page's script on line 3 comes from a file. Put it into the page itself.");
    }
  }
}

// Read with regular expressions, a tag of 10,000 letters ran the reader out of stack.
TEST(HtmlPage, ReadsATagOfAnyLength) {
  for (const size_t letters : {10'000, 100'000, 1'000'000}) {
    const HtmlPage page =
        ReadHtmlPage("<embed type=\"application/lumo-deployment-toolkit\">\n<script " +
                     std::string(letters, 'a') + ">x</script><script type=\"" +
                     std::string(letters, 'b') + "\">y</script>");
    EXPECT_TRUE(page.embedsPlugin) << letters;
    EXPECT_EQ(ScriptsOf(page), (Scripts{{"x", 2}, {"y", 2}})) << letters;
  }
}

}  // namespace
}  // namespace lumo::demo
