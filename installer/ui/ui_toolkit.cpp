#include "installer/ui/ui_toolkit.h"

#include <atomic>
#include <memory>

#include "installer/ui/download_dialog.h"
#include "installer/ui/test_download_listener.h"

namespace lumo {
namespace {

std::atomic<bool> g_useTestToolkit = false;

class PopupUIToolkit final : public UIToolkit {
  DownloadListener& getDownloadListener() override {
    static CDownloadDialog listener;
    return listener;
  }
};

class TestUIToolkit final : public UIToolkit {
  DownloadListener& getDownloadListener() override {
    // Never destroyed: when this library unloads, the runtime that it would call may be gone.
    static auto* listener = std::make_unique<TestDownloadListener>().release();
    return *listener;
  }
};

}  // namespace

UIToolkit& UIToolkit::getInstance() {
  static PopupUIToolkit popupToolkit;
  static TestUIToolkit testToolkit;
  static UIToolkit& g_uiToolkit =
      g_useTestToolkit ? static_cast<UIToolkit&>(testToolkit) : popupToolkit;
  return g_uiToolkit;
}

void UIToolkit::useTestToolkit(bool use) {
  g_useTestToolkit = use;
}

}  // namespace lumo
