#include "plugin/npdeployLumo1/scriptable_deploy_object.h"

namespace lumo {
namespace {

using Self = ScriptableDeployObject;

constexpr size_t kGivenRecordArguments = 6;

NPObject* AllocateScriptableDeployObject(NPP npp, NPClass*) {
  return AllocateScriptable<ScriptableDeployObject>(npp);
}

Variant ModeVariant(FillMode mode) {
  return Variant::Int32(static_cast<int32_t>(mode));
}

}  // namespace

bool Fill(NPP npp, NPObject* object, FillMode mode) {
  return CallObject(npp, object, {&ModeVariant(mode).get(), 1}).has_value();
}

bool Fill(NPP npp, NPObject* object, const DeployRecord& record) {
  const Variant version = BstrToNPVariant(record.version);
  const Variant gxVersion = BstrToNPVariant(record.lumogxVersion);
  const Variant home = BstrToNPVariant(record.home);
  const NPVariant arguments[kGivenRecordArguments] = {
      ModeVariant(FillMode::kGivenRecord).get(),
      version.get(),
      gxVersion.get(),
      home.get(),
      Variant::Bool(record.isBrowserDefault).get(),
      Variant::Bool(record.isRunning).get(),
  };
  return CallObject(npp, object, arguments).has_value();
}

// clang-format off
constexpr Self::Property Self::kProperties[] = {
    {"version",       Access::kAllowedPage, &Self::Version},
    {"lumogxVersion", Access::kAllowedPage, &Self::LumogxVersion},
    {"home",          Access::kAllowedPage, &Self::Home},
};

constexpr Self::Method Self::kMethods[] = {
    {"isBrowserDefault", Access::kAllowedPage, &Self::IsBrowserDefault},
    {"isRunning",        Access::kAllowedPage, &Self::IsRunning},
};
// clang-format on

ObjectRef ScriptableDeployObject::Create(NPP npp) {
  static constinit NPClass objectClass = ClassWith(AllocateScriptableDeployObject);
  return ObjectRef(NPN_CreateObject(npp, &objectClass));
}

ScriptableDeployObject::ScriptableDeployObject(NPP npp)
    : ScriptableWithTables(npp, kMethods, kProperties) {}

// A page can make this call too, with whatever arguments it likes.
ScriptResult ScriptableDeployObject::InvokeDefault(Arguments arguments) {
  if (arguments.empty() || !Permits(Access::kAllowedPage)) return std::nullopt;
  const auto mode = AsInt32(arguments[0]);
  if (!mode) return Variant();

  switch (static_cast<FillMode>(*mode)) {
    case FillMode::kBrowserRuntime:
      record_ = GetBrowserRuntimeRecord();
      break;
    case FillMode::kRunningRuntime:
      record_ = GetRunningRuntimeRecord();
      break;
    case FillMode::kGivenRecord:
      if (arguments.size() != kGivenRecordArguments) return std::nullopt;
      record_ = {NPVariantToBstr(arguments[1]), NPVariantToBstr(arguments[2]),
                 NPVariantToBstr(arguments[3]), IsTrue(arguments[4]), IsTrue(arguments[5])};
      break;
    default:
      break;
  }
  return Variant();
}

ScriptResult ScriptableDeployObject::Show(const std::wstring& text) const {
  if (!record_.isValid() || text.empty()) return std::nullopt;
  return BstrToNPVariant(text);
}

ScriptResult ScriptableDeployObject::Show(bool flag) const {
  if (!record_.isValid()) return std::nullopt;
  return Variant::Bool(flag);
}

}  // namespace lumo
