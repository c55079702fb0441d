#include "plugin/npdeployLumo1/page_reference.h"

#include <map>
#include <utility>

#include "plugin/npdeployLumo1/live_instances.h"
#include "plugin/npdeployLumo1/scriptable_object_base.h"

namespace lumo {

// One reference, on the books of its holder's page until it is given back. A reference to one of
// our objects of another instance, such as another element of the same page, is on that
// instance's books too, since the browser frees the object when that instance ends.
class PageReference::Slot {
 public:
  Slot(NPP npp, ObjectRef object);
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() { Withdraw(); }

  // Each page's references.
  static inline std::multimap<NPP, Slot*> books;

  NPObject* get() const { return object_.get(); }
  // Takes the reference off the books, for the caller to give back.
  ObjectRef Withdraw();

 private:
  ObjectRef object_;
  std::multimap<NPP, Slot*>::iterator entries_[2];
  size_t entryCount_ = 0;
};

PageReference::Slot::Slot(NPP npp, ObjectRef object) : object_(std::move(object)) {
  entries_[entryCount_++] = books.emplace(npp, this);
  const NPP owner = ScriptablePluginObjectBase::InstanceOf(object_.get());
  if (owner && owner != npp) entries_[entryCount_++] = books.emplace(owner, this);
}

ObjectRef PageReference::Slot::Withdraw() {
  for (; entryCount_ > 0; --entryCount_) books.erase(entries_[entryCount_ - 1]);
  return std::move(object_);
}

PageReference::PageReference() = default;

PageReference::PageReference(NPP npp, ObjectRef object) {
  const NPP owner = ScriptablePluginObjectBase::InstanceOf(object.get());
  const bool kept = object && HasInstance(npp) && (!owner || HasInstance(owner));
  if (kept) slot_ = std::make_unique<Slot>(npp, std::move(object));
}

PageReference::PageReference(PageReference&& other) noexcept = default;
PageReference& PageReference::operator=(PageReference&& other) noexcept = default;
PageReference::~PageReference() = default;

NPObject* PageReference::get() const {
  return slot_ ? slot_->get() : nullptr;
}

// Giving one back may free objects, which then take their own references off the books.
void PageReference::ReleaseAll(NPP npp) {
  auto& books = Slot::books;
  for (auto entry = books.find(npp); entry != books.end(); entry = books.find(npp)) {
    const ObjectRef released = entry->second->Withdraw();
  }
}

}  // namespace lumo
