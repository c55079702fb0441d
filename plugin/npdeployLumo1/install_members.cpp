// The members of window.Deploy that install a runtime.
#include <memory>
#include <utility>

#include "installer/install_engine.h"
#include "installer/install_settings.h"
#include "plugin/npdeployLumo1/scriptable_plugin_object.h"

namespace lumo {
namespace {

// One request's hold on its owner and its callback, which the request's copies share.
class Subscription {
 public:
  Subscription(std::shared_ptr<PageLink> link, NPObject* owner, NPObject* callback)
      : link_(std::move(link)), ticket_(link_->Hold(owner, callback)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { link_->Return(ticket_); }

  void Notify(InstallStatus status) const { link_->Notify(ticket_, static_cast<uint32_t>(status)); }
  bool IsAbandoned() const { return link_->IsCut(); }

 private:
  const std::shared_ptr<PageLink> link_;
  const PageLink::Ticket ticket_;
};

// Null unless the last argument is something that can be called.
NPObject* TrailingCallback(Arguments arguments) {
  NPObject* object = arguments.empty() ? nullptr : AsObject(arguments.back());
  return object && object->_class && object->_class->invokeDefault ? object : nullptr;
}

template <typename Setter>
Variant SetFromString(Arguments arguments, Setter set) {
  if (arguments.size() != 1 || !IsString(arguments[0])) return Variant::Int32(0);
  set(NPVariantToBstr(arguments[0]));
  return Variant::Int32(1);
}

}  // namespace

class ScriptablePluginObject::MozInstallCallback final : public InstallCallback {
 public:
  MozInstallCallback(ScriptablePluginObject& owner, InstallRequest request, NPObject* callback)
      : InstallCallback(std::move(request)),
        subscription_(std::make_shared<Subscription>(owner.link_, &owner, callback)) {}

  void notify(InstallStatus status) override {
    if (request().reportsToPage) subscription_->Notify(status);
  }

  std::unique_ptr<InstallCallback> clone() const override {
    return std::make_unique<MozInstallCallback>(*this);
  }

  // Once its page has gone.
  bool isAbandoned() const override { return subscription_->IsAbandoned(); }

 private:
  std::shared_ptr<const Subscription> subscription_;
};

// installLatestLRE([callback])
ScriptResult ScriptablePluginObject::InstallLatestLRE(Arguments arguments) {
  if (arguments.size() > 1) return Variant::Int32(0);
  return Install({}, {}, TrailingCallback(arguments));
}

// installLRE(version[, gxRequirement][, callback])
ScriptResult ScriptablePluginObject::InstallLRE(Arguments arguments) {
  if (arguments.empty() || arguments.size() > 3 || !IsString(arguments[0]))
    return Variant::Int32(0);
  return Install(NPVariantToBstr(arguments[0]),
                 arguments.size() > 1 ? NPVariantToBstr(arguments[1]) : L"",
                 TrailingCallback(arguments));
}

ScriptResult ScriptablePluginObject::SetInstallerType(Arguments arguments) {
  return SetFromString(arguments, SetPreferredInstallerType);
}

ScriptResult ScriptablePluginObject::SetAdditionalPackages(Arguments arguments) {
  return SetFromString(arguments, SetRequestedBundles);
}

Variant ScriptablePluginObject::Install(std::wstring versionKey, std::wstring gxRequirement,
                                        NPObject* callback) {
  InstallRequest request{.versionKey = std::move(versionKey),
                         .gxRequirement = std::move(gxRequirement),
                         .manifestUrl = ManifestUrl(),
                         .reportsToPage = callback != nullptr};
  return Variant::Int32(
      StartInstall(std::make_unique<MozInstallCallback>(*this, std::move(request), callback)));
}

}  // namespace lumo
