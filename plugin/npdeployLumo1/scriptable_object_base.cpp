#include "plugin/npdeployLumo1/scriptable_object_base.h"

namespace lumo {
namespace {

using Base = ScriptablePluginObjectBase;

Base* From(NPObject* object) {
  return static_cast<Base*>(object);
}

// Hands the member's result over to the browser. A call that fails leaves the result Void.
template <typename Member>
bool Answer(NPVariant* result, Member member) {
  *result = {};
  return Guarded(false, [&] {
    ScriptResult answer = member();
    if (answer) *result = answer->release();
    return answer.has_value();
  });
}

}  // namespace

Base::ScriptablePluginObjectBase(NPP npp)
    : NPObject{}, npp_(npp), windowObject_(npp, GetWindowObject(npp)) {
  if (const PageContext* page = PageContext::Of(npp)) permissions_ = page->permissions();
}

void Base::NPDeallocate(NPObject* object) {
  const std::unique_ptr<Base> owner(From(object));
}

void Base::NPInvalidate(NPObject* object) {
  Guarded([&] { From(object)->Invalidate(); });
}

bool Base::NPHasMethod(NPObject* object, NPIdentifier name) {
  return Guarded(false, [&] { return From(object)->HasMethod(name); });
}

bool Base::NPInvoke(NPObject* object, NPIdentifier name, const NPVariant* arguments, uint32_t count,
                    NPVariant* result) {
  return Answer(result, [&] { return From(object)->Invoke(name, {arguments, count}); });
}

bool Base::NPInvokeDefault(NPObject* object, const NPVariant* arguments, uint32_t count,
                           NPVariant* result) {
  return Answer(result, [&] { return From(object)->InvokeDefault({arguments, count}); });
}

bool Base::NPHasProperty(NPObject* object, NPIdentifier name) {
  return Guarded(false, [&] { return From(object)->HasProperty(name); });
}

bool Base::NPGetProperty(NPObject* object, NPIdentifier name, NPVariant* result) {
  return Answer(result, [&] { return From(object)->GetProperty(name); });
}

bool Base::NPSetProperty(NPObject* object, NPIdentifier name, const NPVariant* value) {
  return Guarded(false,
                 [&] { return From(object)->SetProperty(name, value ? *value : NPVariant{}); });
}

bool Base::NPRemoveProperty(NPObject* object, NPIdentifier name) {
  return Guarded(false, [&] { return From(object)->RemoveProperty(name); });
}

}  // namespace lumo
