#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/browser/browser.h"
#include "tools/browser/script_engine.h"

namespace lumo::browser {

struct PageOptions {
  std::string url = "http://localhost/page.html";
  // What the browser names as the page's origin. None, as an older browser that cannot tell.
  std::optional<std::string> origin = std::nullopt;
  // A script that runs before the plug-in starts.
  std::string prologue = {};
  // Hears each line of the console as it is written.
  std::function<void(const std::string&)> echo = {};
};

// A page that embeds the plug-in once. Its scripts know the element's object as `element`.
class Page {
 public:
  explicit Page(Browser& browser, PageOptions options = {});
  // Closes the page, and has the host check that the plug-in kept nothing of it.
  ~Page();

  ScriptOutcome Run(std::string_view script, const char* fileName = "script") {
    return engine_.Run(script, fileName);
  }

  // Runs the browser until the script gives true. False when time ran out.
  bool RunUntil(std::string_view script);

  // Scripts still run afterwards, so that a test can look at what the page has seen.
  void Close();
  bool IsOpen() const { return open_; }

  bool IsAwaitingCallback() const { return engine_.IsAwaitingCallback(); }

  NPP npp() const { return npp_; }
  browser::Host::InstanceKey key() const { return key_; }
  // What NPP_New answered.
  NPError startError() const { return startError_; }
  // Whether a handler or a callback has thrown. The error is on the console.
  bool hasUncaughtError() const { return hasUncaughtError_; }
  const std::vector<std::string>& console() const { return console_; }
  const std::vector<std::string>& navigations() const { return browser_.host().Navigations(key_); }

 private:
  void Log(const std::string& line);
  void LogUncaught(const std::string& error);
  void PublishElement();
  void RequestClose();

  Browser& browser_;
  const PageOptions options_;
  const Host::InstanceKey key_;
  const NPP npp_;
  ScriptEngine engine_;
  NPError startError_ = NPERR_NO_ERROR;
  bool open_ = true;
  bool hasUncaughtError_ = false;
  std::vector<std::string> console_;
};

}  // namespace lumo::browser
