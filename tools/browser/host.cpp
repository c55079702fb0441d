#include "tools/browser/host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/environment.h"
#include "platform/scope_exit.h"

namespace lumo::browser {
namespace {

Host* g_host = nullptr;

// What follows each block of the browser's memory.
constexpr char kGuard[] = {'\xFD', '\xFD', '\xFD', '\xFD', '\xFD', '\xFD', '\xFD', '\xFD'};

const Host::Identifier& Named(NPIdentifier identifier) {
  return *static_cast<const Host::Identifier*>(identifier);
}

}  // namespace

struct Host::Calls {
  static NPError GetUrl(NPP npp, const char* url, const char*) {
    if (!g_host->CheckInstance("NPN_GetURL", npp)) return NPERR_GENERIC_ERROR;
    g_host->FindOpen(npp)->navigations.emplace_back(url);
    return NPERR_NO_ERROR;
  }

  static NPError GetValue(NPP npp, NPNVariable variable, void* value) {
    if (!g_host->CheckInstance("NPN_GetValue", npp)) return NPERR_GENERIC_ERROR;
    const Instance& instance = *g_host->FindOpen(npp);
    if (variable == NPNVWindowNPObject) {
      *static_cast<NPObject**>(value) = RetainObject(instance.window);
    } else if (variable == NPNVdocumentOrigin && instance.origin) {
      *static_cast<char**>(value) = Duplicate(*instance.origin);
    } else {
      return NPERR_GENERIC_ERROR;
    }
    return NPERR_NO_ERROR;
  }

  // Exactly the size asked for, and a guard behind it: a browser's heap takes a byte written past
  // the end for its own, and may crash much later.
  static void* MemAlloc(uint32_t size) {
    if (!g_host->CheckThread("NPN_MemAlloc")) return nullptr;
    auto* memory = static_cast<char*>(std::malloc(size_t{size} + sizeof kGuard));
    if (!memory) return nullptr;
    std::memcpy(memory + size, kGuard, sizeof kGuard);
    g_host->allocations_[memory] = size;
    return memory;
  }

  // What is freed is spoiled first, so that a plug-in that reads it later reads nonsense.
  static void MemFree(void* memory) {
    if (!g_host->CheckThread("NPN_MemFree") || !memory) return;
    const auto allocation = g_host->allocations_.extract(memory);
    if (!allocation) {
      g_host->Violation("NPN_MemFree of memory that is not the browser's");
      return;
    }
    auto* bytes = static_cast<char*>(memory);
    const size_t size = allocation.mapped();
    if (std::memcmp(bytes + size, kGuard, sizeof kGuard) != 0) {
      g_host->Violation("a write past the end of the browser's memory");
    }
    std::memset(bytes, 0xDD, size + sizeof kGuard);
    std::free(memory);
  }

  static NPIdentifier Intern(const char* call, const Identifier& identifier) {
    if (!g_host->CheckThread(call)) return nullptr;
    return const_cast<Identifier*>(&*g_host->identifiers_.insert(identifier).first);
  }

  static NPIdentifier GetStringIdentifier(const char* name) {
    return Intern("NPN_GetStringIdentifier", name);
  }

  static NPIdentifier GetIntIdentifier(int32_t index) {
    return Intern("NPN_GetIntIdentifier", index);
  }

  static bool IdentifierIsString(NPIdentifier identifier) {
    return g_host->CheckThread("NPN_IdentifierIsString") &&
           std::holds_alternative<std::string>(Named(identifier));
  }

  // The text in the browser's memory, which the plug-in frees.
  static char* Duplicate(const std::string& text) {
    const auto size = static_cast<uint32_t>(text.size() + 1);
    return static_cast<char*>(std::memcpy(MemAlloc(size), text.c_str(), size));
  }

  static char* Utf8FromIdentifier(NPIdentifier identifier) {
    const auto* name = std::get_if<std::string>(&Named(identifier));
    if (!g_host->CheckThread("NPN_UTF8FromIdentifier") || !name) return nullptr;
    return Duplicate(*name);
  }

  static int32_t IntFromIdentifier(NPIdentifier identifier) {
    const auto* index = std::get_if<int32_t>(&Named(identifier));
    return g_host->CheckThread("NPN_IntFromIdentifier") && index ? *index : INT32_MIN;
  }

  static NPObject* CreateObject(NPP npp, NPClass* objectClass) {
    if (!g_host->CheckInstance("NPN_CreateObject", npp)) return nullptr;
    NPObject* object = objectClass->allocate(npp, objectClass);
    if (!object) return nullptr;
    *object = {objectClass, 1};
    g_host->objects_[object] = {g_host->FindOpen(npp)->key, true, g_host->nextSerial_++};
    return object;
  }

  static NPObject* RetainObject(NPObject* object) {
    if (g_host->CheckThread("NPN_RetainObject") && g_host->CheckObject(object)) {
      ++object->referenceCount;
    }
    return object;
  }

  static void ReleaseObject(NPObject* object) {
    if (!g_host->CheckThread("NPN_ReleaseObject")) return;
    if (const auto swept = g_host->swept_.find(object); swept != g_host->swept_.end()) {
      // Once it is freed, only the page may give up what it held, which went with the object.
      if (swept->second.freed && !g_host->droppingPageReferences_) {
        g_host->Violation("a freed object was released");
      }
      --swept->second.references;
    } else if (g_host->CheckObject(object) && --object->referenceCount == 0) {
      g_host->Deallocate(object);
    }
  }

  static void ReleaseVariantValue(NPVariant* variant) {
    if (!g_host->CheckThread("NPN_ReleaseVariantValue")) return;
    if (variant->type == NPVariantType::kString) {
      MemFree(const_cast<char*>(variant->value.stringValue.UTF8Characters));
    } else if (variant->type == NPVariantType::kObject) {
      ReleaseObject(variant->value.objectValue);
    }
    *variant = {};
  }

  // Passes a call on to the object's class. The caller must keep the object alive throughout.
  template <auto kHook, typename... Arguments>
  static bool CallHook(NPP npp, NPObject* object, Arguments... arguments) {
    if (!g_host->CheckInstance("a call on an object", npp) || !g_host->CheckObject(object)) {
      return false;
    }
    const auto hook = object->_class->*kHook;
    const auto running = g_host->running_.insert(object);
    const ScopeExit finished([&] { g_host->running_.erase(running); });
    const bool succeeded = hook && hook(object, arguments...);
    if (!g_host->objects_.contains(object)) g_host->Violation("an object was freed while it ran");
    return succeeded;
  }

  static void PluginThreadAsyncCall(NPP npp, void (*function)(void*), void* argument) {
    const std::lock_guard lock(g_host->mutex_);
    const Instance* instance = g_host->FindOpen(npp);
    if (!instance) {
      g_host->Violation("NPN_PluginThreadAsyncCall for a destroyed instance");
      return;
    }
    g_host->queue_.push_back({instance->key, function, argument});
    SetEvent(g_host->queuedEvent());
  }
};

Host::Host()
    : functions_{},
      sweepOrder_(ReadEnvironment(L"LUMO_SWEEP_ORDER") == L"newest-first"
                      ? SweepOrder::kNewestFirst
                      : SweepOrder::kOldestFirst),
      queuedEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  g_host = this;
  functions_.size = sizeof functions_;
  functions_.version = NP_VERSION_MINOR;
  functions_.geturl = Calls::GetUrl;
  functions_.getvalue = Calls::GetValue;
  functions_.memalloc = Calls::MemAlloc;
  functions_.memfree = Calls::MemFree;
  functions_.getstringidentifier = Calls::GetStringIdentifier;
  functions_.getintidentifier = Calls::GetIntIdentifier;
  functions_.identifierisstring = Calls::IdentifierIsString;
  functions_.utf8fromidentifier = Calls::Utf8FromIdentifier;
  functions_.intfromidentifier = Calls::IntFromIdentifier;
  functions_.createobject = Calls::CreateObject;
  functions_.retainobject = Calls::RetainObject;
  functions_.releaseobject = Calls::ReleaseObject;
  functions_.releasevariantvalue = Calls::ReleaseVariantValue;
  functions_.invoke = Calls::CallHook<&NPClass::invoke>;
  functions_.invokeDefault = Calls::CallHook<&NPClass::invokeDefault>;
  functions_.getproperty = Calls::CallHook<&NPClass::getProperty>;
  functions_.setproperty = Calls::CallHook<&NPClass::setProperty>;
  functions_.removeproperty = Calls::CallHook<&NPClass::removeProperty>;
  functions_.hasproperty = Calls::CallHook<&NPClass::hasProperty>;
  functions_.hasmethod = Calls::CallHook<&NPClass::hasMethod>;
  functions_.enumerate = Calls::CallHook<&NPClass::enumerate>;
  functions_.pluginthreadasynccall = Calls::PluginThreadAsyncCall;
}

Host::~Host() {
  g_host = nullptr;
}

std::vector<std::string> Host::violations() const {
  const std::lock_guard lock(mutex_);
  return violations_;
}

Host::InstanceKey Host::OpenInstance() {
  const std::lock_guard lock(mutex_);
  NPP npp = nullptr;
  if (endedHandles_.empty()) {
    npp = &handles_.emplace_back();
  } else {
    npp = endedHandles_.back();
    endedHandles_.pop_back();
    *npp = {};
  }
  instances_[nextKey_] = {.key = nextKey_, .npp = npp};
  return nextKey_++;
}

const std::vector<std::string>& Host::Navigations(InstanceKey key) const {
  return instances_.at(key).navigations;
}

NPError Host::Destroy(NPP npp, const std::function<NPError()>& destroy) {
  Instance* instance = FindOpen(npp);
  if (!instance) return destroy();  // which may well be the plug-in's mistake

  const InstanceKey key = instance->key;
  ++instance->destroying;
  const NPError error = destroy();
  Instance& destroyed = instances_.at(key);
  if (--destroyed.destroying > 0) return error;
  if (destroyed.open) End(destroyed);
  for (const auto& action : std::exchange(destroyed.afterDestroy, {})) action();
  return error;
}

void Host::WhenNotDestroying(InstanceKey key, std::function<void()> action) {
  Instance& instance = instances_.at(key);
  if (instance.destroying > 0) {
    instance.afterDestroy.push_back(std::move(action));
  } else {
    action();
  }
}

void Host::EndInstance(NPP npp) {
  const std::lock_guard lock(mutex_);
  if (Instance* instance = FindOpen(npp)) End(*instance);
}

bool Host::HasEnded(InstanceKey key) const {
  const std::lock_guard lock(mutex_);
  return !instances_.at(key).open;
}

void Host::CloseInstance(InstanceKey key, const std::function<void()>& dropPageReferences) {
  {
    const std::lock_guard lock(mutex_);
    Instance& instance = instances_.at(key);
    if (instance.open) End(instance);
    std::erase_if(queue_, [&](const QueuedCall& call) { return call.instance == key; });
  }

  std::map<size_t, NPObject*> inOrder;
  for (const auto& [object, record] : objects_) {
    const bool newestFirst = sweepOrder_ == SweepOrder::kNewestFirst;
    const size_t rank = newestFirst ? nextSerial_ - record.serial : record.serial;
    if (record.instance == key && !running_.contains(object)) inOrder[rank] = object;
  }
  for (const auto& [rank, object] : inOrder) {
    const auto record = objects_.find(object);
    if (record == objects_.end()) continue;  // it went with one that held it
    Owed& owed = swept_[object] = {static_cast<int>(object->referenceCount),
                                   record->second.isPluginObject, false};
    if (object->_class->invalidate) object->_class->invalidate(object);
    owed.freed = true;
    Deallocate(object);
  }

  droppingPageReferences_ = true;
  dropPageReferences();
  droppingPageReferences_ = false;
  for (const auto& [object, owed] : std::exchange(swept_, {})) {
    if (owed.references > 0) {
      Violation(owed.isPluginObject ? "a reference to a plug-in object was left over"
                                    : "a reference to a page object was left over");
    }
    if (owed.references < 0) Violation("a plug-in object was released too often");
  }
}

void Host::CheckLeftovers(InstanceKey key) {
  if (std::erase_if(objects_, [&](const auto& entry) { return entry.second.instance == key; })) {
    Violation("a reference to a page object was left over");
  }

  // An allocation belongs to no instance, so it is only overdue when they are all gone.
  const std::lock_guard lock(mutex_);
  instances_.erase(key);
  if (instances_.empty() && !std::exchange(allocations_, {}).empty()) {
    Violation("an allocation was left over");
  }
}

void Host::AddPageObject(InstanceKey key, NPObject* object) {
  object->referenceCount = 1;
  objects_[object] = {key, false, nextSerial_++};
}

bool Host::CheckObject(NPObject* object) {
  return objects_.contains(object) || Violation("use of a freed object");
}

bool Host::HasQueuedCalls() const {
  const std::lock_guard lock(mutex_);
  return !queue_.empty();
}

bool Host::RunQueuedCall() {
  std::unique_lock lock(mutex_);
  if (queue_.empty()) return false;
  const QueuedCall call = queue_.front();
  queue_.pop_front();
  lock.unlock();

  call.function(call.argument);
  return true;
}

bool Host::Violation(const std::string& description) {
  const std::lock_guard lock(mutex_);
  violations_.push_back(description);
  return false;
}

bool Host::CheckThread(const char* call) {
  return GetCurrentThreadId() == thread_ || Violation(std::string(call) + " from another thread");
}

bool Host::CheckInstance(const char* call, NPP npp) {
  if (!CheckThread(call)) return false;
  return FindOpen(npp) || Violation(std::string(call) + " for a destroyed instance");
}

Host::Instance* Host::FindOpen(NPP npp) {
  const std::lock_guard lock(mutex_);
  const auto found = std::ranges::find_if(
      instances_, [&](const auto& entry) { return entry.second.open && entry.second.npp == npp; });
  return found == instances_.end() ? nullptr : &found->second;
}

// A browser may free the handle now, so a plug-in that still reads it is made to crash, and the
// next instance may get it.
void Host::End(Instance& instance) {
  const std::lock_guard lock(mutex_);
  instance.open = false;
  instance.npp->pdata = reinterpret_cast<void*>(uintptr_t{0xDEADDEADDEADDEAD});
  endedHandles_.push_back(instance.npp);
}

void Host::Deallocate(NPObject* object) {
  objects_.erase(object);
  object->_class->deallocate(object);
}

}  // namespace lumo::browser
