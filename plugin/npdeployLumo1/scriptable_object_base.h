#pragma once

#include <memory>
#include <optional>

#include "platform/guard.h"
#include "platform/npapi/scripting.h"
#include "plugin/npdeployLumo1/browser_values.h"
#include "plugin/npdeployLumo1/page_context.h"
#include "plugin/npdeployLumo1/page_reference.h"

namespace lumo {

// What a member gives the page. With nothing, the page's call fails.
using ScriptResult = std::optional<Variant>;

// Which pages may use a member. To the others it is listed, but fails.
enum class Access { kAnyPage, kAllowedPage };

// The base of every object that a page can script. It turns the browser's calls into virtual ones,
// and any exception from those into a failed call. The browser counts the references to it.
class ScriptablePluginObjectBase : public NPObject {
 public:
  ScriptablePluginObjectBase(const ScriptablePluginObjectBase&) = delete;
  ScriptablePluginObjectBase& operator=(const ScriptablePluginObjectBase&) = delete;
  virtual ~ScriptablePluginObjectBase() = default;

  // The instance of one of our objects; none for any other object.
  static InstanceId InstanceOf(const NPObject* object) {
    const bool ours = object && object->_class && object->_class->deallocate == NPDeallocate;
    return ours ? static_cast<const ScriptablePluginObjectBase*>(object)->instance_ : kNoInstance;
  }

 protected:
  explicit ScriptablePluginObjectBase(NPP npp);

  virtual void Invalidate() {}
  virtual bool HasMethod(NPIdentifier) { return false; }
  virtual ScriptResult Invoke(NPIdentifier, Arguments) { return std::nullopt; }
  virtual ScriptResult InvokeDefault(Arguments) { return std::nullopt; }
  virtual bool HasProperty(NPIdentifier) { return false; }
  virtual ScriptResult GetProperty(NPIdentifier) { return std::nullopt; }
  virtual bool SetProperty(NPIdentifier, const NPVariant&) { return false; }
  virtual bool RemoveProperty(NPIdentifier) { return false; }

  // The handle, for calls to the browser while the instance lives.
  NPP npp() const { return npp_; }
  InstanceId instance() const { return instance_; }
  // By the instance's verdict as it stands: one made before the check has decided is refused.
  bool Permits(Access access) const {
    if (access == Access::kAnyPage) return true;
    const PageContext* page = FindInstance(instance_);
    return page && page->permissions().pageAllowed;
  }

  // The class table of a derived class. The tables differ only in how they allocate.
  static constexpr NPClass ClassWith(NPObject* (*allocate)(NPP, NPClass*)) {
    return {
        .structVersion = NP_CLASS_STRUCT_VERSION,
        .allocate = allocate,
        .deallocate = NPDeallocate,
        .invalidate = NPInvalidate,
        .hasMethod = NPHasMethod,
        .invoke = NPInvoke,
        .invokeDefault = NPInvokeDefault,
        .hasProperty = NPHasProperty,
        .getProperty = NPGetProperty,
        .setProperty = NPSetProperty,
        .removeProperty = NPRemoveProperty,
        .enumerate = nullptr,
        .construct = nullptr,
    };
  }

 private:
  static void NPDeallocate(NPObject* object);
  static void NPInvalidate(NPObject* object);
  static bool NPHasMethod(NPObject* object, NPIdentifier name);
  static bool NPInvoke(NPObject* object, NPIdentifier name, const NPVariant* arguments,
                       uint32_t count, NPVariant* result);
  static bool NPInvokeDefault(NPObject* object, const NPVariant* arguments, uint32_t count,
                              NPVariant* result);
  static bool NPHasProperty(NPObject* object, NPIdentifier name);
  static bool NPGetProperty(NPObject* object, NPIdentifier name, NPVariant* result);
  static bool NPSetProperty(NPObject* object, NPIdentifier name, const NPVariant* value);
  static bool NPRemoveProperty(NPObject* object, NPIdentifier name);

  // Run a member for the browser: Answer with its result, Serve without.
  template <typename Member>
  static bool Serve(NPObject* object, Member member);
  template <typename Member>
  static bool Answer(NPObject* object, NPVariant* result, Member member);

  const NPP npp_;
  const InstanceId instance_;
  const PageReference windowObject_;
};

// The body of a class's allocate function: a new object for the browser to own, or null.
template <typename Object>
NPObject* AllocateScriptable(NPP npp) {
  return Guarded<NPObject*>(nullptr, [&] { return std::make_unique<Object>(npp).release(); });
}

}  // namespace lumo
