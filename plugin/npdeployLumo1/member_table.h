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

}  // namespace lumo
