// The members of window.Deploy that tell a page about the runtimes, and check or repair the set-up.
#include "plugin/npdeployLumo1/scriptable_deploy_object.h"
#include "plugin/npdeployLumo1/scriptable_deploy_object_list.h"
#include "plugin/npdeployLumo1/scriptable_plugin_object.h"
#include "runtime/gx_runtimes.h"
#include "runtime/installed_runtimes.h"
#include "runtime/settings.h"
#include "runtime/setup_repair.h"
#include "runtime/setup_validation.h"
#include "runtime/version_number.h"
#include "runtime/version_pattern.h"

namespace lumo {
namespace {

// The NPAPI minor version that the next-generation plug-in needs of a browser.
constexpr int kPlugin2MinorVersion = 19;

// The cached deploy object, filled afresh; Null when there is no such runtime.
Variant RuntimeOrNull(NPP npp, InstanceId holder, ChildObject& cache, FillMode mode) {
  NPObject* runtime = cache.GetOrCreate<ScriptableDeployObject>(npp, holder);
  if (!runtime || !Fill(npp, runtime, mode)) return Variant::Null();
  const auto version = ReadProperty(npp, runtime, "version");
  const bool exists = version && !NPVariantToBstr(version->get()).empty();
  return exists ? Variant::Object(runtime) : Variant::Null();
}

ScriptResult MimeType(Arguments arguments, MimeForm form) {
  if (arguments.size() != 1) return std::nullopt;
  const std::wstring type = GetAppletMimeType(NPVariantToBstr(arguments[0]), form);
  if (type.empty()) return std::nullopt;
  return BstrToNPVariant(type);
}

// A GX runtime that is installed by itself comes before the one inside the browsers' runtime.
std::wstring FindGxVersion(Arguments arguments) {
  const std::wstring pattern = arguments.empty() ? L"" : NPVariantToBstr(arguments[0]);
  if (arguments.size() == 1 && IsString(arguments[0])) {
    if (std::wstring version = GetInstalledLumoGxVersion(pattern); !version.empty()) return version;
  }
  const std::wstring bundled = GetBrowserRuntimeRecord().lumogxVersion;
  return VersionMatchesPattern(bundled, pattern) ? bundled : L"";
}

}  // namespace

ScriptResult ScriptablePluginObject::BrowserRVM() {
  return RuntimeOrNull(npp(), instance(), browserRVMObject_, FillMode::kBrowserRuntime);
}

ScriptResult ScriptablePluginObject::RunningRVM() {
  return RuntimeOrNull(npp(), instance(), runningRVMObject_, FillMode::kRunningRuntime);
}

ScriptResult ScriptablePluginObject::Rvms() {
  NPObject* list = rvmsList_.GetOrCreate<ScriptableDeployObjectList>(npp(), instance());
  if (!list || !Fill(npp(), list, FillMode::kInstalledRuntimes)) return std::nullopt;
  return Variant::Object(list);
}

ScriptResult ScriptablePluginObject::DeployVersion() {
  return BstrToNPVariant(GetWebStartVersion());
}

ScriptResult ScriptablePluginObject::Version() {
  return BstrToNPVariant(GetPluginVersionString());
}

ScriptResult ScriptablePluginObject::IsAutoUpdateEnabled(Arguments arguments) {
  return Variant::Int32(arguments.empty() && IsAutoUpdateCheckAllowed());
}

// A page can only ever switch the check on.
ScriptResult ScriptablePluginObject::SetAutoUpdateEnabled(Arguments arguments) {
  return Variant::Int32(arguments.empty() && ClearAutoUpdateCheckPolicy());
}

ScriptResult ScriptablePluginObject::IsPlugin2(Arguments arguments) {
  return Variant::Int32(arguments.empty() && BrowserMinorVersion() >= kPlugin2MinorVersion &&
                        IsNewPluginEnabledForWebStart());
}

ScriptResult ScriptablePluginObject::GetLumoGXEnabled(Arguments) {
  return Variant::Int32(1);
}

ScriptResult ScriptablePluginObject::GetInstalledGXVersion(Arguments arguments) {
  const std::wstring version = FindGxVersion(arguments);
  return version.empty() ? Variant::Null() : BstrToNPVariant(version);
}

ScriptResult ScriptablePluginObject::CompareVersions(Arguments arguments) {
  if (arguments.size() != 2) return std::nullopt;
  const auto first = ParseVersion(NPVariantToBstr(arguments[0]));
  const auto second = ParseVersion(NPVariantToBstr(arguments[1]));
  if (!first || !second) return std::nullopt;
  return Variant::Int32(CompareVersion(*first, *second));
}

ScriptResult ScriptablePluginObject::GetStaticMimeType(Arguments arguments) {
  return MimeType(arguments, MimeForm::kStatic);
}

ScriptResult ScriptablePluginObject::GetDynamicMimeType(Arguments arguments) {
  return MimeType(arguments, MimeForm::kDynamic);
}

ScriptResult ScriptablePluginObject::ValidateSetup(Arguments) {
  return Variant::Int32(static_cast<int32_t>(ValidateMozillaPluginSetup()));
}

ScriptResult ScriptablePluginObject::FixSetup(Arguments) {
  return Variant::Int32(static_cast<int32_t>(RunStaticVersionAgent()));
}

}  // namespace lumo
