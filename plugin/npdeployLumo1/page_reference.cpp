#include "plugin/npdeployLumo1/page_reference.h"

#include <map>
#include <utility>

#include "plugin/npdeployLumo1/scriptable_object_base.h"

namespace lumo {

// One reference, on the books of its holder's instance until it is given back. A reference to one
// of our objects of another instance, such as another element of the same page, is on that
// instance's books too, since the browser frees the object when that instance ends.
class PageReference::Slot {
 public:
  // Books it under both, or under neither: then the reference goes back, and this throws.
  Slot(InstanceId holder, ObjectRef object);
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() { Withdraw(); }

  // Each instance's references.
  static inline std::multimap<InstanceId, Slot*> books;

  NPObject* get() const { return object_.get(); }
  // Takes the reference off the books, for the caller to give back.
  ObjectRef Withdraw();

 private:
  void Book(InstanceId instance) { entries_[entryCount_++] = books.emplace(instance, this); }

  ObjectRef object_;
  std::multimap<InstanceId, Slot*>::iterator entries_[2];
  size_t entryCount_ = 0;
};

PageReference::Slot::Slot(InstanceId holder, ObjectRef object) : object_(std::move(object)) {
  const InstanceId owner = ScriptablePluginObjectBase::InstanceOf(object_.get());
  try {
    Book(holder);
    if (owner != kNoInstance && owner != holder) Book(owner);
  } catch (...) {
    Withdraw();
    throw;
  }
}

ObjectRef PageReference::Slot::Withdraw() {
  for (; entryCount_ > 0; --entryCount_) books.erase(entries_[entryCount_ - 1]);
  return std::move(object_);
}

PageReference::PageReference() = default;

PageReference::PageReference(InstanceId holder, ObjectRef object) {
  const InstanceId owner = ScriptablePluginObjectBase::InstanceOf(object.get());
  const bool kept = object && HasInstance(holder) && (owner == kNoInstance || HasInstance(owner));
  if (kept) slot_ = std::make_unique<Slot>(holder, std::move(object));
}

PageReference::PageReference(PageReference&& other) noexcept = default;
PageReference& PageReference::operator=(PageReference&& other) noexcept = default;
PageReference::~PageReference() = default;

NPObject* PageReference::get() const {
  return slot_ ? slot_->get() : nullptr;
}

// Giving one back may free objects, which then take their own references off the books.
void PageReference::ReleaseAll(InstanceId instance) {
  auto& books = Slot::books;
  for (auto entry = books.find(instance); entry != books.end(); entry = books.find(instance)) {
    const ObjectRef released = entry->second->Withdraw();
  }
}

}  // namespace lumo
