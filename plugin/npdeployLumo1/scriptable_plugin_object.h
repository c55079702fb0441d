#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "plugin/npdeployLumo1/child_object.h"
#include "plugin/npdeployLumo1/event_handler.h"
#include "plugin/npdeployLumo1/member_table.h"
#include "plugin/npdeployLumo1/page_link.h"
#include "plugin/npdeployLumo1/scriptable_object_base.h"

namespace lumo {

enum class PageEvent { kLoad, kStop, kError };

// window.Deploy, and the element's own object.
class ScriptablePluginObject final : public ScriptableWithTables<ScriptablePluginObject> {
 public:
  // Null when the browser cannot make one.
  static ObjectRef Create(NPP npp);

  explicit ScriptablePluginObject(NPP npp);
  ~ScriptablePluginObject() override { link_->Abandon(); }

  // Runs the event's handler, unless this was the last event too.
  void FireEvent(PageEvent event);

 private:
  class MozInstallCallback;

  static const Method kMethods[];
  static const Property kProperties[];

  void Invalidate() override { link_->Abandon(); }
  ScriptResult InvokeDefault(Arguments arguments) override;
  bool HasProperty(NPIdentifier name) override;
  ScriptResult GetProperty(NPIdentifier name) override;
  bool SetProperty(NPIdentifier name, const NPVariant& value) override;

  ScriptEventHandler& HandlerOf(PageEvent event);
  ScriptEventHandler* FindHandler(NPIdentifier name);

  // The members in runtime_members.cpp.
  ScriptResult BrowserRVM();
  ScriptResult RunningRVM();
  ScriptResult Rvms();
  ScriptResult DeployVersion();
  ScriptResult Version();
  ScriptResult IsAutoUpdateEnabled(Arguments arguments);
  ScriptResult SetAutoUpdateEnabled(Arguments arguments);
  ScriptResult IsPlugin2(Arguments arguments);
  ScriptResult GetLumoGXEnabled(Arguments arguments);
  ScriptResult GetInstalledGXVersion(Arguments arguments);
  ScriptResult CompareVersions(Arguments arguments);
  ScriptResult GetStaticMimeType(Arguments arguments);
  ScriptResult GetDynamicMimeType(Arguments arguments);
  ScriptResult ValidateSetup(Arguments arguments);
  ScriptResult FixSetup(Arguments arguments);

  // In install_members.cpp.
  ScriptResult InstallLatestLRE(Arguments arguments);
  ScriptResult InstallLRE(Arguments arguments);
  ScriptResult SetInstallerType(Arguments arguments);
  ScriptResult SetAdditionalPackages(Arguments arguments);
  Variant Install(std::wstring versionKey, std::wstring gxRequirement, NPObject* callback);

  // In launch_member.cpp.
  ScriptResult LaunchApp(Arguments arguments);
  // Empty when the page doesn't give it.
  std::wstring GetDocumentURL() const;

  std::array<ScriptEventHandler, 3> handlers_;  // in the order of PageEvent
  PageEvent eventState_ = PageEvent::kLoad;

  // Made at their first read, and refilled at every one.
  ChildObject browserRVMObject_;
  ChildObject runningRVMObject_;
  ChildObject rvmsList_;

  const std::shared_ptr<PageLink> link_;  // shared with the installs that this object starts
};

std::wstring_view GetPluginVersionString();

}  // namespace lumo
