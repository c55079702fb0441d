#include "plugin/npdeployLumo1/scriptable_plugin_object.h"

#include "common/product.h"

namespace lumo {
namespace {

using Self = ScriptablePluginObject;

NPObject* AllocateScriptablePluginObject(NPP npp, NPClass*) {
  return AllocateScriptable<ScriptablePluginObject>(npp);
}

}  // namespace

// clang-format off
constexpr Self::Property Self::kProperties[] = {
    {"version", Access::kAnyPage, &Self::Version},
};

constexpr Self::Method Self::kMethods[] = {
    {"getLumoGXEnabled", Access::kAllowedPage, &Self::GetLumoGXEnabled},
};
// clang-format on

ObjectRef ScriptablePluginObject::Create(NPP npp) {
  static constinit NPClass objectClass = ClassWith(AllocateScriptablePluginObject);
  return ObjectRef(NPN_CreateObject(npp, &objectClass));
}

ScriptablePluginObject::ScriptablePluginObject(NPP npp)
    : ScriptablePluginObjectBase(npp),
      methods_(kMethods),
      properties_(kProperties),
      handlers_{ScriptEventHandler("onLoad"), ScriptEventHandler("onStop"),
                ScriptEventHandler("onError")} {}

void ScriptablePluginObject::FireEvent(PageEvent event) {
  if (event == eventState_) return;
  eventState_ = event;
  HandlerOf(event).Fire(npp());
}

bool ScriptablePluginObject::HasMethod(NPIdentifier name) {
  return methods_.Find(name) != nullptr;
}

ScriptResult ScriptablePluginObject::Invoke(NPIdentifier name, Arguments arguments) {
  const Method* method = methods_.Find(name);
  if (!method || !Permits(method->access)) return std::nullopt;
  return (this->*method->call)(arguments);
}

ScriptResult ScriptablePluginObject::InvokeDefault(Arguments) {
  return Variant();
}

bool ScriptablePluginObject::HasProperty(NPIdentifier name) {
  return FindHandler(name) || properties_.Find(name);
}

ScriptResult ScriptablePluginObject::GetProperty(NPIdentifier name) {
  if (const ScriptEventHandler* handler = FindHandler(name)) return handler->GetValue();
  const Property* property = properties_.Find(name);
  if (!property || !Permits(property->access)) return std::nullopt;
  return (this->*property->read)();
}

// A new handler for the event that has already happened runs at once: that is how onLoad fires.
bool ScriptablePluginObject::SetProperty(NPIdentifier name, const NPVariant& value) {
  ScriptEventHandler* handler = FindHandler(name);
  if (!handler) return false;
  if (handler->Set(AsObject(value)) && handler == &HandlerOf(eventState_)) handler->Fire(npp());
  return true;
}

ScriptEventHandler& ScriptablePluginObject::HandlerOf(PageEvent event) {
  return handlers_[static_cast<size_t>(event)];
}

ScriptEventHandler* ScriptablePluginObject::FindHandler(NPIdentifier name) {
  for (ScriptEventHandler& handler : handlers_) {
    if (handler.name() == name) return &handler;
  }
  return nullptr;
}

ScriptResult ScriptablePluginObject::Version() {
  return BstrToNPVariant(GetPluginVersionString());
}

ScriptResult ScriptablePluginObject::GetLumoGXEnabled(Arguments) {
  return Variant::Int32(1);
}

std::wstring_view GetPluginVersionString() {
  return kPluginVersion;
}

}  // namespace lumo
