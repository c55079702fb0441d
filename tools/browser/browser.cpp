#include "tools/browser/browser.h"

#include <utility>

namespace lumo::browser {
namespace {

// The one browser, and the plug-in's own NPP_Destroy, which it calls through its own.
Browser* g_browser = nullptr;
decltype(NPPluginFuncs::destroy) g_pluginDestroy = nullptr;

NPError DestroyInstance(NPP npp, NPSavedData** saved) {
  return g_browser->host().Destroy(npp, [&] { return g_pluginDestroy(npp, saved); });
}

// How often to look at a condition that no call or message announces, such as a file's existence.
constexpr DWORD kPollMilliseconds = 10;

void DispatchMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

void StartWindowSystem() {
  DestroyWindow(
      CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
}

std::string Browser::Load(const std::wstring& path) {
  Library library(LoadLibraryW(path.c_str()));
  if (!library) return "LoadLibrary failed with error " + std::to_string(GetLastError());

  auto* getEntryPoints = FindExport<NPError(NPPluginFuncs*)>(library.get(), "NP_GetEntryPoints");
  auto* initialize = FindExport<NPError(NPNetscapeFuncs*)>(library.get(), "NP_Initialize");
  if (!getEntryPoints || !initialize) return "the library is not a plug-in";

  plugin_.size = sizeof plugin_;
  if (const NPError error = getEntryPoints(&plugin_)) {
    return "NP_GetEntryPoints failed with error " + std::to_string(error);
  }
  if (const NPError error = initialize(&host_.functions())) {
    return "NP_Initialize failed with error " + std::to_string(error);
  }
  // A real browser frees the handle as NPP_Destroy returns, whenever it frees the page's objects.
  g_browser = this;
  g_pluginDestroy = std::exchange(plugin_.destroy, DestroyInstance);
  library_ = std::move(library);
  return {};
}

void Browser::Unload() {
  if (auto* shutdown = FindExport<NPError()>(library_.get(), "NP_Shutdown")) shutdown();
  library_.reset();
}

bool Browser::RunUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto start = std::chrono::steady_clock::now();
  while (!condition()) {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (std::chrono::floor<std::chrono::seconds>(elapsed) >= limit) return false;
    if (host_.RunQueuedCall()) continue;

    const HANDLE queued = host_.queuedEvent();
    MsgWaitForMultipleObjects(1, &queued, FALSE, kPollMilliseconds, QS_ALLINPUT);
    DispatchMessages();
  }
  return true;
}

}  // namespace lumo::browser
