// Runs one page against a plug-in, and prints the page's console. The page stays open for as long
// as the plug-in holds one of its callbacks.
//
// usage: lumo-browser plug-in.dll page.js
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "tools/browser/page.h"

namespace lumo::browser {
namespace {

void Print(const std::string& line) {
  std::puts(line.c_str());
  std::fflush(stdout);
}

int Fail(const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  return EXIT_FAILURE;
}

int RunPage(Browser& browser, const std::string& script) {
  Page page(browser, {.echo = Print});
  if (const ScriptOutcome outcome = page.Run(script); outcome.threw) {
    return Fail("The page's script failed: " + outcome.text);
  }
  browser.RunUntil([&] { return !page.IsOpen() || !page.IsAwaitingCallback(); },
                   std::chrono::seconds::max());
  return EXIT_SUCCESS;
}

int Main(const std::wstring& pluginPath, const std::wstring& pagePath) {
  const auto script = ReadFileBytes(pagePath);
  if (!script) return Fail("The page cannot be read.");

  StartWindowSystem();
  Browser browser;
  if (const std::string error = browser.Load(pluginPath); !error.empty()) {
    return Fail("The plug-in did not load: " + error);
  }
  int status = RunPage(browser, *script);
  for (const std::string& violation : browser.host().violations()) {
    status = Fail("The plug-in broke a rule: " + violation);
  }
  return status;
}

}  // namespace
}  // namespace lumo::browser

int wmain(int count, wchar_t** arguments) {
  if (count != 3) return lumo::browser::Fail("usage: lumo-browser plug-in.dll page.js");
  return lumo::browser::Main(arguments[1], arguments[2]);
}
