#pragma once

#include <memory>

#include "plugin/npdeployLumo1/browser_values.h"
#include "plugin/npdeployLumo1/live_instances.h"

namespace lumo {

// A reference that one of our script objects holds for its page: to a child object, a handler, an
// install's owner or callback, the page's window. When a page closes, the browser frees the page's
// objects, ours and its own, whatever their counts and in any order. So all such references are
// given back as the page's instance ends, while every object is still sound, and one that is taken
// after that is not kept. One to an object of ours goes back when that object's instance ends too.
// For the browser's thread only.
class PageReference {
 public:
  PageReference();
  // Takes the reference over for the holder's instance. When either instance has ended, it is
  // given back at once. When the books have no room for it, it is given back too, and this throws.
  PageReference(InstanceId holder, ObjectRef object);
  PageReference(PageReference&& other) noexcept;
  PageReference& operator=(PageReference&& other) noexcept;
  ~PageReference();

  // Null once the reference has been given back.
  NPObject* get() const;

  // Gives back every reference held for the instance.
  static void ReleaseAll(InstanceId instance);

 private:
  class Slot;
  std::unique_ptr<Slot> slot_;
};

}  // namespace lumo
