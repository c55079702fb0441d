#include "plugin/npdeployLumo1/plugin_instance.h"

#include <memory>
#include <tuple>

#include "common/registry_names.h"
#include "platform/guard.h"
#include "platform/scope_exit.h"
#include "plugin/npdeployLumo1/child_object.h"
#include "plugin/npdeployLumo1/page_origin.h"
#include "plugin/npdeployLumo1/scriptable_plugin_object.h"
#include "runtime/settings.h"

namespace lumo {
namespace {

// A page can shadow its own document.URL with any address it likes, so that is read only from an
// older browser, which cannot name the page's origin.
std::optional<std::wstring> ReadPageAddress(NPP npp, InstanceId instance) {
  if (auto origin = ReadDocumentOrigin(npp)) return origin;
  const auto url = ReadDocumentProperty(npp, instance, "URL");
  if (!url || !IsString(url->get())) return std::nullopt;
  return NPVariantToBstr(url->get());
}

// With the check on, a page that hides its address is refused like any other stranger.
PagePermissions DecidePermissions(NPP npp, InstanceId instance) {
  if (ReadRegistryDword(HKEY_LOCAL_MACHINE, kToolkitKey, L"EnableDomainCheck") != 1) {
    return {.domainCheckEnabled = false, .pageAllowed = true};
  }
  const auto address = ReadPageAddress(npp, instance);
  return {.domainCheckEnabled = true, .pageAllowed = address && IsPageUrlAllowed(*address)};
}

void PublishDeployObject(NPP npp, InstanceId instance, const ObjectRef& window) {
  const NPIdentifier name = NPN_GetStringIdentifier("Deploy");
  ChildObject deploy;
  if (!window || !name || !deploy.GetOrCreate<ScriptablePluginObject>(npp, instance)) return;
  const NPVariant value{NPVariantType::kObject, {.objectValue = deploy.get()}};
  NPN_SetProperty(npp, window.get(), name, &value);
}

void Paint(HWND window) {
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(window, &paint);
  RECT area{};
  GetClientRect(window, &area);
  FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

  const auto* instance =
      reinterpret_cast<PluginInstance*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (instance && !instance->text().empty()) {
    DrawTextW(dc, instance->text().c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(window, &paint);
}

LRESULT CALLBACK PluginWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) Guarded([&] { Paint(window); });
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Both steps can run the page's script. If that closes the page, NPP_Destroy deletes the instance.
void PluginInstance::Create(NPP npp) {
  auto instance = std::make_unique<PluginInstance>(npp);
  const std::weak_ptr<const void> lifetime = instance->lifetime_;
  const ScopeExit disown([&] {
    if (lifetime.expired()) std::ignore = instance.release();
  });

  // The page's script may ask for the element's object meanwhile, which goes by the verdict too.
  const PagePermissions permissions = DecidePermissions(npp, instance->id());
  if (lifetime.expired()) return;
  instance->permissions_ = permissions;
  PublishDeployObject(npp, instance->id(), Retain(instance->windowObject_.get()));
  std::ignore = instance.release();
}

PluginInstance* PluginInstance::Of(NPP npp) {
  return static_cast<PluginInstance*>(PageContext::Of(npp));
}

PluginInstance::PluginInstance(NPP npp) : PageContext(npp), windowObject_(GetWindowObject(npp)) {}

ObjectRef PluginInstance::GetScriptableObject() {
  if (!elementObject_) elementObject_ = ScriptablePluginObject::Create(npp_);
  return Retain(elementObject_.get());
}

bool PluginInstance::AttachWindow(const NPWindow* window) {
  if (!window || !window->window) return false;
  hwnd_ = static_cast<HWND>(window->window);
  oldUserData_ = SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  oldWindowProc_ =
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PluginWindowProc));
  return true;
}

void PluginInstance::Shut() {
  if (elementObject_) {
    static_cast<ScriptablePluginObject*>(elementObject_.get())->FireEvent(PageEvent::kStop);
  }
  if (IsWindowAttached()) {
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, oldWindowProc_);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, oldUserData_);
    hwnd_ = nullptr;
  }
}

void PluginInstance::ResetText() {
  text_.clear();
  if (!IsWindowAttached()) return;  // to InvalidateRect, a null window means all of them
  InvalidateRect(hwnd_, nullptr, TRUE);
  UpdateWindow(hwnd_);
}

ObjectRef GetInstanceScriptableObject(NPP npp) {
  PluginInstance* instance = PluginInstance::Of(npp);
  return instance ? instance->GetScriptableObject() : ObjectRef();
}

}  // namespace lumo
