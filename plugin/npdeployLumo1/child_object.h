#pragma once

#include "plugin/npdeployLumo1/page_reference.h"

namespace lumo {

// A reference of ours to one of our own script objects, which is made at the first request.
class ChildObject {
 public:
  // The object, which is made if there is none yet. Null when the browser cannot make one.
  template <typename Object>
  NPObject* GetOrCreate(NPP npp, InstanceId holder) {
    if (!object_.get()) object_ = PageReference(holder, Object::Create(npp));
    return get();
  }

  NPObject* get() const { return object_.get(); }

 private:
  PageReference object_;
};

}  // namespace lumo
