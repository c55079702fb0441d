#include "plugin/npdeployLumo1/page_reference.h"

#include <map>
#include <utility>

#include "plugin/npdeployLumo1/page_context.h"

namespace lumo {

// One reference, on the books of its page until it is given back.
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
  const NPP npp_;
  ObjectRef object_;
};

PageReference::Slot::Slot(NPP npp, ObjectRef object) : npp_(npp), object_(std::move(object)) {
  books.emplace(npp_, this);
}

ObjectRef PageReference::Slot::Withdraw() {
  const auto [first, last] = books.equal_range(npp_);
  for (auto entry = first; entry != last; ++entry) {
    if (entry->second == this) {
      books.erase(entry);
      break;
    }
  }
  return std::move(object_);
}

PageReference::PageReference() = default;

PageReference::PageReference(NPP npp, ObjectRef object) {
  if (object && PageContext::Of(npp)) slot_ = std::make_unique<Slot>(npp, std::move(object));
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
