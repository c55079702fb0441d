#pragma once

#include <optional>
#include <vector>

#include "plugin/npdeployLumo1/child_object.h"
#include "plugin/npdeployLumo1/member_table.h"

namespace lumo {

// The installed runtimes, as a page sees them: deploy objects that it reads by index or with get().
class ScriptableDeployObjectList final : public ScriptableWithTables<ScriptableDeployObjectList> {
 public:
  // Null when the browser cannot make one.
  static ObjectRef Create(NPP npp);

  explicit ScriptableDeployObjectList(NPP npp);

 private:
  static const Method kMethods[];
  static const Property kProperties[];

  ScriptResult InvokeDefault(Arguments arguments) override;
  bool HasProperty(NPIdentifier name) override;
  ScriptResult GetProperty(NPIdentifier name) override;

  ScriptResult Length();
  ScriptResult GetLength(Arguments) { return Length(); }
  ScriptResult Get(Arguments arguments);

  // Null unless that is the index of an item.
  NPObject* Item(std::optional<int32_t> index) const;
  void Rebuild();

  std::vector<ChildObject> items_;
};

}  // namespace lumo
