#include "plugin/npdeployLumo1/scriptable_object_base.h"

namespace lumo {
namespace {

using Base = ScriptablePluginObjectBase;

Base* From(NPObject* object) {
  return static_cast<Base*>(object);
}

}  // namespace

// A browser may run the page's script after NPP_Destroy, before it frees the page's objects. The
// handle is dead by then, so an object of that page still lists its members, but each of them
// fails without calling the browser.
template <typename Member>
bool Base::Serve(NPObject* object, Member member) {
  return Guarded(false,
                 [&] { return HasInstance(From(object)->instance_) && member(*From(object)); });
}

// Hands the member's result over to the browser. A call that fails leaves the result Void.
template <typename Member>
bool Base::Answer(NPObject* object, NPVariant* result, Member member) {
  *result = {};
  return Serve(object, [&](Base& self) {
    ScriptResult answer = member(self);
    if (answer) *result = answer->release();
    return answer.has_value();
  });
}

// The browser makes one only for a handle that is live.
Base::ScriptablePluginObjectBase(NPP npp)
    : NPObject{},
      npp_(npp),
      instance_([&] {
        const PageContext* page = PageContext::Of(npp);
        return page ? page->id() : kNoInstance;
      }()),
      windowObject_(instance_, GetWindowObject(npp)) {}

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
  return Answer(object, result, [&](Base& self) { return self.Invoke(name, {arguments, count}); });
}

bool Base::NPInvokeDefault(NPObject* object, const NPVariant* arguments, uint32_t count,
                           NPVariant* result) {
  return Answer(object, result, [&](Base& self) { return self.InvokeDefault({arguments, count}); });
}

bool Base::NPHasProperty(NPObject* object, NPIdentifier name) {
  return Guarded(false, [&] { return From(object)->HasProperty(name); });
}

bool Base::NPGetProperty(NPObject* object, NPIdentifier name, NPVariant* result) {
  return Answer(object, result, [&](Base& self) { return self.GetProperty(name); });
}

bool Base::NPSetProperty(NPObject* object, NPIdentifier name, const NPVariant* value) {
  return Serve(object,
               [&](Base& self) { return self.SetProperty(name, value ? *value : NPVariant{}); });
}

bool Base::NPRemoveProperty(NPObject* object, NPIdentifier name) {
  return Serve(object, [&](Base& self) { return self.RemoveProperty(name); });
}

}  // namespace lumo
