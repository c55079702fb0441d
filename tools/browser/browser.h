#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/library.h"
#include "platform/npapi/function_tables.h"
#include "tools/browser/host.h"

namespace lumo::browser {

// Wine sets a process's windows up at their first use, and deadlocks if another thread is loading
// the common controls just then. A real browser has had windows for long. This catches up with it.
void StartWindowSystem();

// A stand-in for an NPAPI browser: a Host, one plug-in, and the loop of the browser's thread.
class Browser {
 public:
  // Longer than anything takes that is not stuck.
  static constexpr std::chrono::seconds kPatience{60};

  Browser() = default;
  ~Browser() { Unload(); }

  // Loads and initialises the plug-in. Gives what went wrong, or the empty text.
  [[nodiscard]] std::string Load(const std::wstring& path);
  // Shuts the plug-in down and frees its library. Every page must be closed by then.
  void Unload();

  Host& host() { return host_; }
  HMODULE library() const { return library_.get(); }
  NPPluginFuncs& plugin() { return plugin_; }

  // Runs queued calls and window messages until the condition holds. False when time ran out.
  bool RunUntil(const std::function<bool()>& condition, std::chrono::seconds limit = kPatience);

 private:
  Host host_;
  Library library_;
  NPPluginFuncs plugin_{};
};

}  // namespace lumo::browser
