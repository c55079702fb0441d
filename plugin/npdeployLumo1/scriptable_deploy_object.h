#pragma once

#include <cstdint>

#include "plugin/npdeployLumo1/member_table.h"
#include "runtime/installed_runtimes.h"

namespace lumo {

// A deploy object, or the list of them, fills itself when it is called with one of these.
enum class FillMode : int32_t {
  kBrowserRuntime = 0,
  kRunningRuntime = 1,
  kGivenRecord = 2,  // followed by the record's five fields
  kInstalledRuntimes = 4,
};

// Makes that call, and says whether it worked.
bool Fill(NPP npp, NPObject* object, FillMode mode);
bool Fill(NPP npp, NPObject* object, const DeployRecord& record);

// One installed runtime, as a page sees it. Every member fails while its record is not valid.
class ScriptableDeployObject final : public ScriptableWithTables<ScriptableDeployObject> {
 public:
  // Null when the browser cannot make one.
  static ObjectRef Create(NPP npp);

  explicit ScriptableDeployObject(NPP npp);

 private:
  static const Method kMethods[];
  static const Property kProperties[];

  ScriptResult InvokeDefault(Arguments arguments) override;

  ScriptResult Version() { return Show(record_.getVersion()); }
  ScriptResult LumogxVersion() { return Show(record_.getLumogxVersion()); }
  ScriptResult Home() { return Show(record_.getHome()); }
  ScriptResult IsBrowserDefault(Arguments) { return Show(record_.isBrowserDefault); }
  ScriptResult IsRunning(Arguments) { return Show(record_.isRunning); }

  ScriptResult Show(const std::wstring& text) const;
  ScriptResult Show(bool flag) const;

  DeployRecord record_;
};

}  // namespace lumo
