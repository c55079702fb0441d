#include "plugin/npdeployLumo1/scriptable_deploy_object_list.h"

#include <utility>

#include "plugin/npdeployLumo1/scriptable_deploy_object.h"
#include "runtime/installed_runtimes.h"

namespace lumo {
namespace {

using Self = ScriptableDeployObjectList;

constexpr size_t kMaxItems = 1024;

NPObject* AllocateScriptableDeployObjectList(NPP npp, NPClass*) {
  return AllocateScriptable<ScriptableDeployObjectList>(npp);
}

std::optional<int32_t> IndexNamedBy(NPIdentifier name) {
  if (NPN_IdentifierIsString(name)) return std::nullopt;
  return NPN_IntFromIdentifier(name);
}

}  // namespace

// clang-format off
constexpr Self::Property Self::kProperties[] = {
    {"length", Access::kAllowedPage, &Self::Length},
};

constexpr Self::Method Self::kMethods[] = {
    {"get",       Access::kAllowedPage, &Self::Get},
    {"getLength", Access::kAllowedPage, &Self::GetLength},
};
// clang-format on

ObjectRef ScriptableDeployObjectList::Create(NPP npp) {
  static constinit NPClass objectClass = ClassWith(AllocateScriptableDeployObjectList);
  return ObjectRef(NPN_CreateObject(npp, &objectClass));
}

ScriptableDeployObjectList::ScriptableDeployObjectList(NPP npp)
    : ScriptableWithTables(npp, kMethods, kProperties) {}

ScriptResult ScriptableDeployObjectList::InvokeDefault(Arguments arguments) {
  if (arguments.empty() || !Permits(Access::kAllowedPage)) return std::nullopt;
  if (AsInt32(arguments[0]) == static_cast<int32_t>(FillMode::kInstalledRuntimes)) Rebuild();
  return Variant();
}

bool ScriptableDeployObjectList::HasProperty(NPIdentifier name) {
  return Item(IndexNamedBy(name)) || ScriptableWithTables::HasProperty(name);
}

ScriptResult ScriptableDeployObjectList::GetProperty(NPIdentifier name) {
  NPObject* item = Item(IndexNamedBy(name));
  if (item && Permits(Access::kAllowedPage)) return Variant::Object(item);
  return ScriptableWithTables::GetProperty(name);
}

ScriptResult ScriptableDeployObjectList::Length() {
  return Variant::Int32(static_cast<int32_t>(items_.size()));
}

ScriptResult ScriptableDeployObjectList::Get(Arguments arguments) {
  NPObject* item = arguments.size() == 1 ? Item(AsWholeNumber(arguments[0])) : nullptr;
  if (!item) return std::nullopt;
  return Variant::Object(item);
}

NPObject* ScriptableDeployObjectList::Item(std::optional<int32_t> index) const {
  if (!index || *index < 0 || *index >= std::ssize(items_)) return nullptr;
  return items_[static_cast<size_t>(*index)].get();
}

// The items are new objects, so that one which the page has kept goes on saying what it said.
void ScriptableDeployObjectList::Rebuild() {
  items_.clear();
  for (const DeployRecord& record : ListInstalledRuntimes()) {
    if (items_.size() == kMaxItems) break;
    ChildObject item;
    NPObject* object = item.GetOrCreate<ScriptableDeployObject>(npp(), instance());
    if (object && Fill(npp(), object, record)) items_.push_back(std::move(item));
  }
}

}  // namespace lumo
