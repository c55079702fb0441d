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
    {"browserRVM",    Access::kAllowedPage, &Self::BrowserRVM},
    {"runningRVM",    Access::kAllowedPage, &Self::RunningRVM},
    {"rvms",          Access::kAllowedPage, &Self::Rvms},
    {"deployVersion", Access::kAnyPage,     &Self::DeployVersion},
    {"version",       Access::kAnyPage,     &Self::Version},
};

constexpr Self::Method Self::kMethods[] = {
    {"installLatestLRE",      Access::kAnyPage,     &Self::InstallLatestLRE},
    {"installLRE",            Access::kAnyPage,     &Self::InstallLRE},
    {"setInstallerType",      Access::kAllowedPage, &Self::SetInstallerType},
    {"setAdditionalPackages", Access::kAllowedPage, &Self::SetAdditionalPackages},
    {"launchApp",             Access::kAllowedPage, &Self::LaunchApp},
    {"isAutoUpdateEnabled",   Access::kAllowedPage, &Self::IsAutoUpdateEnabled},
    {"setAutoUpdateEnabled",  Access::kAllowedPage, &Self::SetAutoUpdateEnabled},
    {"isPlugin2",             Access::kAllowedPage, &Self::IsPlugin2},
    {"getLumoGXEnabled",      Access::kAllowedPage, &Self::GetLumoGXEnabled},
    {"getInstalledGXVersion", Access::kAllowedPage, &Self::GetInstalledGXVersion},
    {"compareVersion",        Access::kAnyPage,     &Self::CompareVersions},
    {"getStaticMimeType",     Access::kAnyPage,     &Self::GetStaticMimeType},
    {"getDynamicMimeType",    Access::kAnyPage,     &Self::GetDynamicMimeType},
    {"validateSetup",         Access::kAnyPage,     &Self::ValidateSetup},
    {"fixSetup",              Access::kAnyPage,     &Self::FixSetup},
};
// clang-format on

ObjectRef ScriptablePluginObject::Create(NPP npp) {
  static constinit NPClass objectClass = ClassWith(AllocateScriptablePluginObject);
  return ObjectRef(NPN_CreateObject(npp, &objectClass));
}

ScriptablePluginObject::ScriptablePluginObject(NPP npp)
    : ScriptableWithTables(npp, kMethods, kProperties),
      handlers_{ScriptEventHandler("onLoad"), ScriptEventHandler("onStop"),
                ScriptEventHandler("onError")},
      link_(std::make_shared<PageLink>(npp, instance())) {}

void ScriptablePluginObject::FireEvent(PageEvent event) {
  if (event == eventState_) return;
  eventState_ = event;
  HandlerOf(event).Fire(npp());
}

ScriptResult ScriptablePluginObject::InvokeDefault(Arguments) {
  return Variant();
}

bool ScriptablePluginObject::HasProperty(NPIdentifier name) {
  return FindHandler(name) || ScriptableWithTables::HasProperty(name);
}

ScriptResult ScriptablePluginObject::GetProperty(NPIdentifier name) {
  if (const ScriptEventHandler* handler = FindHandler(name)) return handler->GetValue();
  return ScriptableWithTables::GetProperty(name);
}

// A new handler for the event that has already happened runs at once: that is how onLoad fires.
bool ScriptablePluginObject::SetProperty(NPIdentifier name, const NPVariant& value) {
  ScriptEventHandler* handler = FindHandler(name);
  if (!handler) return false;
  if (handler->Set(instance(), AsObject(value)) && handler == &HandlerOf(eventState_))
    handler->Fire(npp());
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

std::wstring_view GetPluginVersionString() {
  return kPluginVersion;
}

}  // namespace lumo
