// The tables in which a scriptable class lists its members.
#pragma once

#include <span>
#include <vector>

#include "plugin/npdeployLumo1/scriptable_object_base.h"

namespace lumo {

template <typename Object>
struct ScriptMethod {
  const char* name;
  Access access;
  ScriptResult (Object::*call)(Arguments);
};

template <typename Object>
struct ScriptProperty {
  const char* name;
  Access access;
  ScriptResult (Object::*read)();
};

// Finds the rows of such a table by the browser's identifiers for their names.
template <typename Row>
class MemberTable {
 public:
  explicit MemberTable(std::span<const Row> rows) : rows_(rows) {
    identifiers_.reserve(rows.size());
    for (const Row& row : rows) identifiers_.push_back(NPN_GetStringIdentifier(row.name));
  }

  // Null when the class has no such member.
  const Row* Find(NPIdentifier name) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (identifiers_[i] == name) return &rows_[i];
    }
    return nullptr;
  }

 private:
  std::span<const Row> rows_;
  std::vector<NPIdentifier> identifiers_;
};

// A scriptable class `Object` whose members are those of its two tables.
template <typename Object>
class ScriptableWithTables : public ScriptablePluginObjectBase {
 protected:
  using Method = ScriptMethod<Object>;
  using Property = ScriptProperty<Object>;

  ScriptableWithTables(NPP npp, std::span<const Method> methods,
                       std::span<const Property> properties)
      : ScriptablePluginObjectBase(npp), methods_(methods), properties_(properties) {}

  bool HasMethod(NPIdentifier name) override { return methods_.Find(name) != nullptr; }
  bool HasProperty(NPIdentifier name) override { return properties_.Find(name) != nullptr; }

  ScriptResult Invoke(NPIdentifier name, Arguments arguments) override {
    const Method* method = methods_.Find(name);
    if (!method || !Permits(method->access)) return std::nullopt;
    return (static_cast<Object*>(this)->*method->call)(arguments);
  }

  ScriptResult GetProperty(NPIdentifier name) override {
    const Property* property = properties_.Find(name);
    if (!property || !Permits(property->access)) return std::nullopt;
    return (static_cast<Object*>(this)->*property->read)();
  }

 private:
  const MemberTable<Method> methods_;
  const MemberTable<Property> properties_;
};

}  // namespace lumo
