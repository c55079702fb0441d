#pragma once

#include <optional>

#include "plugin/npdeployLumo1/browser_values.h"
#include "plugin/npdeployLumo1/page_reference.h"

namespace lumo {

// Holds the function that a page has assigned to one event property.
class ScriptEventHandler {
 public:
  explicit ScriptEventHandler(const char* name) : name_(NPN_GetStringIdentifier(name)) {}

  NPIdentifier name() const { return name_; }

  // The function, or Null.
  Variant GetValue() const { return Variant::Object(handler_.get()); }

  // True when this gives it a function that it didn't hold before. Null clears it.
  bool Set(InstanceId holder, NPObject* handler);
  void Clear() { handler_ = {}; }

  // Without a function, the call succeeds with Null.
  std::optional<Variant> Invoke(NPP npp, Arguments arguments) const;
  bool Fire(NPP npp) const { return Invoke(npp, {}).has_value(); }

 private:
  NPIdentifier name_;
  PageReference handler_;
};

}  // namespace lumo
