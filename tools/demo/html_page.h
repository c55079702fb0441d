// What the demo takes from an HTML page: its inline scripts, in order, and whether it embeds the
// plug-in. The rest of the page is not shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumo::demo {

struct PageScript {
  std::string text;
  int firstLine;  // where the script begins in the page, so that an error names the page's line
};

struct HtmlPage {
  bool embedsPlugin = false;  // an <embed> of the plug-in's type
  std::vector<PageScript> scripts;
};

// Throws for a page that the demo cannot run as it stands: a script from a file of its own.
HtmlPage ReadHtmlPage(std::string_view html);

}  // namespace lumo::demo
