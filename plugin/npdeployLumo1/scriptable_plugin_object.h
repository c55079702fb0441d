#pragma once

#include <array>
#include <string_view>

#include "plugin/npdeployLumo1/event_handler.h"
#include "plugin/npdeployLumo1/member_table.h"
#include "plugin/npdeployLumo1/scriptable_object_base.h"

namespace lumo {

enum class PageEvent { kLoad, kStop, kError };

// window.Deploy, and the element's own object.
class ScriptablePluginObject final : public ScriptablePluginObjectBase {
 public:
  // Null when the browser cannot make one.
  static ObjectRef Create(NPP npp);

  explicit ScriptablePluginObject(NPP npp);

  // Runs the event's handler, unless this was the last event too.
  void FireEvent(PageEvent event);

 private:
  using Method = ScriptMethod<ScriptablePluginObject>;
  using Property = ScriptProperty<ScriptablePluginObject>;
  static const Method kMethods[];
  static const Property kProperties[];

  bool HasMethod(NPIdentifier name) override;
  ScriptResult Invoke(NPIdentifier name, Arguments arguments) override;
  ScriptResult InvokeDefault(Arguments arguments) override;
  bool HasProperty(NPIdentifier name) override;
  ScriptResult GetProperty(NPIdentifier name) override;
  bool SetProperty(NPIdentifier name, const NPVariant& value) override;

  ScriptEventHandler& HandlerOf(PageEvent event);
  ScriptEventHandler* FindHandler(NPIdentifier name);

  // The properties.
  ScriptResult Version();

  // The methods.
  ScriptResult GetLumoGXEnabled(Arguments arguments);

  const MemberTable<Method> methods_;
  const MemberTable<Property> properties_;
  std::array<ScriptEventHandler, 3> handlers_;  // in the order of PageEvent
  PageEvent eventState_ = PageEvent::kLoad;
};

std::wstring_view GetPluginVersionString();

}  // namespace lumo
