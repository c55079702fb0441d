#pragma once

#include <memory>
#include <tuple>
#include <utility>

#include "plugin/npdeployLumo1/scriptable_object_base.h"

namespace lumo {

// A reference of ours to one of our own script objects. When a page closes, the browser frees them
// all, whatever their counts and in any order, so the object may go before its holder does.
class ChildObject {
 public:
  ChildObject() = default;
  ChildObject(ChildObject&&) = default;
  ~ChildObject() {
    if (lifetime_.expired()) std::ignore = object_.release();
  }

  // The object, which is made if there is none yet. Null when the browser cannot make one.
  template <typename Object>
  NPObject* GetOrCreate(NPP npp) {
    if (!object_) {
      object_ = Object::Create(npp);
      if (object_) lifetime_ = static_cast<Object*>(object_.get())->lifetime();
    }
    return get();
  }

  NPObject* get() const { return object_.get(); }

 private:
  ObjectRef object_;
  std::weak_ptr<const void> lifetime_;
};

}  // namespace lumo
