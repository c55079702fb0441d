// Runs one page against the built plug-in, on a machine that has no runtime but can download one,
// and prints what happens. The page stays open for as long as the plug-in holds a callback of its.
//
// usage: lumo-demo page.html|page.js
//
// An HTML page runs as a browser would run it: its inline scripts in order, then window.onload. A
// .js file is such a page's one script.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "common/file_checks.h"
#include "common/registry_names.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tools/browser/page.h"
#include "tools/built_files.h"
#include "tools/demo/html_page.h"
#include "tools/installer/elevation_refresh.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"
#include "tools/server/web_server.h"
#include "tools/signing/test_root.h"

namespace lumo {
namespace {

// The installer is sent slowly enough for someone to see the progress dialog.
constexpr size_t kInstallerPieces = 30;
constexpr DWORD kMillisecondsPerPiece = 100;

std::string Utf8(std::wstring_view text) {
  return ToNarrow(text, Encoding::kUtf8);
}

void Say(const char* who, const std::string& line) {
  std::fputs((who + ("| " + line + "\n")).c_str(), stdout);
  std::fflush(stdout);
}

void SendInstaller(const standin::Exchange& exchange) {
  Say("server   ", "sends the signed installer");
  const std::string bytes = ReadFileBytes(BuiltFile(L"signed-installer.exe")).value_or("");
  const size_t pieceSize = bytes.size() / kInstallerPieces + 1;
  exchange.SendHead(200, bytes.size());
  for (size_t sent = 0; sent < bytes.size(); sent += pieceSize) {
    if (!exchange.Send(std::string_view(bytes).substr(sent, pieceSize))) return;
    Sleep(kMillisecondsPerPiece);
  }
}

void OfferRuntime(standin::WebServer& server) {
  const std::string manifest = Utf8(
      Format(LR"(<lumo-deployment-toolkit><lumo version="%s" url="%s"/></lumo-deployment-toolkit>)",
             standin::Runtime().version, server.SecureUrl("/setup.exe")));
  server.Route("/manifest.xml", [manifest](const standin::Exchange& exchange) {
    Say("server   ", "sends the manifest");
    exchange.Reply(200, manifest);
  });
  server.Route("/setup.exe", SendInstaller);
  RegKey::Create(HKEY_LOCAL_MACHINE, kToolkitKey)
      .WriteString(L"URLOverride", server.SecureUrl("/manifest.xml"));
}

void WatchProgressDialog() {
  static bool wasShown = false;
  const HWND dialog = FindWindowW(nullptr, L"Downloading");
  const bool isShown = dialog && IsWindowVisible(dialog);
  if (std::exchange(wasShown, isShown) == isShown) return;
  Say("plug-in  ", isShown ? "shows the progress dialog" : "closes the progress dialog");
}

std::vector<demo::PageScript> ScriptsOf(const std::wstring& path, const std::string& text) {
  const std::wstring extension = ToLowerCase(SplitPath(path).extension);
  if (extension != L".html" && extension != L".htm") return {{text, 1}};
  demo::HtmlPage page = demo::ReadHtmlPage(text);
  if (!page.embedsPlugin) {
    throw std::runtime_error(
        "The page has no <embed type=\"application/lumo-deployment-toolkit\">, so no plug-in.");
  }
  return std::move(page.scripts);
}

void Check(const browser::ScriptOutcome& outcome) {
  if (!outcome.threw) return;
  const std::string place = outcome.place.empty() ? "" : " at " + outcome.place;
  throw std::runtime_error("The page's script failed" + place + ": " + outcome.text);
}

void RunPage(browser::Browser& browser, const std::wstring& path) {
  const auto text = ReadFileBytes(path);
  if (!text) throw std::runtime_error("The page cannot be read.");
  const std::vector<demo::PageScript> scripts = ScriptsOf(path, *text);
  const PathParts file = SplitPath(path);
  const std::string fileName = Utf8(file.name + file.extension);

  browser::Page page(browser, {.echo = [](const std::string& line) { Say("page     ", line); }});
  for (const demo::PageScript& script : scripts) {
    // Blank lines in front, so that an error names the line of the page.
    Check(page.Run(std::string(static_cast<size_t>(script.firstLine - 1), '\n') + script.text,
                   fileName.c_str()));
  }
  // Under the page's name too, so that an error in the handler names the page's line.
  Check(page.Run("if (typeof window.onload === 'function') window.onload();", fileName.c_str()));
  browser.RunUntil(
      [&] {
        WatchProgressDialog();
        return !page.IsAwaitingCallback();
      },
      std::chrono::seconds::max());
  if (page.hasUncaughtError()) throw std::runtime_error("One of the page's callbacks failed.");

  const auto runtimes = page.Run(
      "var r = Deploy.rvms, v = []; for (var i = 0; i < r.length; ++i) v.push(r[i].version); "
      "v.join(', ') || 'none'");
  if (!runtimes.threw) Say("plug-in  ", "Deploy.rvms now lists " + runtimes.text);
}

// Each launch leaves its launch file behind.
void ShowLaunches() {
  const std::wstring temp = TempDirectory().value();
  std::vector<standin::Call> calls;
  for (const FoundFile& file : FindFiles(temp + L"JNL*.tmp").value_or(std::vector<FoundFile>())) {
    const auto names = [&](const standin::Call& call) { return Contains(call.text, file.name); };
    while (std::ranges::none_of(calls, names)) {
      for (standin::Call& call : standin::AwaitCalls()) calls.push_back(std::move(call));
    }
    Say("launcher ", "runs as " + Utf8(std::ranges::find_if(calls, names)->text));

    const std::wstring text = RegValue{REG_SZ, ReadFileBytes(temp + file.name).value()}.AsText();
    for (const std::wstring_view line : Split(text, L'\n')) {
      if (!line.empty()) Say("launcher ", "  " + Utf8(line));
    }
  }
}

void RunDemo(const std::wstring& pagePath) {
  std::puts(
      "The plug-in is the real DLL. The browser, server, installer and runtime are stand-ins.\n");
  TrustTestRoot();
  standin::SupplyElevationRefresh();
  standin::WebServer server;
  OfferRuntime(server);

  browser::StartWindowSystem();
  browser::Browser browser;
  if (const std::string error = browser.Load(BuiltFile(L"npdeployLumo1.dll")); !error.empty()) {
    throw std::runtime_error("The plug-in did not load: " + error);
  }
  RunPage(browser, pagePath);
  ShowLaunches();
  if (const auto violations = browser.host().violations(); !violations.empty()) {
    throw std::runtime_error("The plug-in broke a rule of the browser's: " + violations.front());
  }
}

}  // namespace
}  // namespace lumo

int wmain(int count, wchar_t** arguments) try {
  if (count != 2) throw std::runtime_error("usage: lumo-demo page.html|page.js");
  lumo::RunDemo(arguments[1]);
  return EXIT_SUCCESS;
} catch (const std::exception& failure) {
  std::fprintf(stderr, "%s\n", failure.what());
  return EXIT_FAILURE;
}
