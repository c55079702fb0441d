#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/npapi/function_tables.h"
#include "plugin/npdeployLumo1/browser_values.h"
#include "plugin/npdeployLumo1/page_context.h"

namespace lumo {

// One embedded element: its window, its script object, and the `Deploy` that it gives its page.
class PluginInstance : public PageContext {
 public:
  // Makes the handle's instance, decides the page's permissions and publishes window.Deploy. The
  // handle then owns the instance until NPP_Destroy takes it back.
  static void Create(NPP npp);
  static PluginInstance* Of(NPP npp);

  explicit PluginInstance(NPP npp);

  // The element's object, made at the first request; null when it cannot be.
  ObjectRef GetScriptableObject();

  // Takes over the painting of the browser's window for the element. False when there is none.
  bool AttachWindow(const NPWindow* window);
  bool IsWindowAttached() const { return hwnd_ != nullptr; }

  // Fires the element's onStop and gives the window back.
  void Shut();

  bool IsDomainCheckEnabled() const { return permissions_.domainCheckEnabled; }
  bool IsPageAllowed() const { return permissions_.pageAllowed; }

  // The status line in the middle of the window.
  const std::wstring& text() const { return text_; }
  void ResetText();

 private:
  const std::shared_ptr<const void> lifetime_ = std::make_shared<bool>();
  ObjectRef windowObject_;
  ObjectRef elementObject_;
  HWND hwnd_ = nullptr;
  LONG_PTR oldWindowProc_ = 0;
  LONG_PTR oldUserData_ = 0;
  std::wstring text_;
};

// The element's object; null when the handle has no instance.
ObjectRef GetInstanceScriptableObject(NPP npp);

}  // namespace lumo
