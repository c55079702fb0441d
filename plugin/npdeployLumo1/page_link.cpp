#include "plugin/npdeployLumo1/page_link.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/guard.h"
#include "platform/scope_exit.h"
#include "plugin/npdeployLumo1/plugin_lock.h"

namespace lumo {
namespace {

// The links that are not yet cut. A queued call carries a link's id instead of a pointer, so it
// does no harm whether the browser runs it late or never. For the browser's thread only.
std::map<uintptr_t, PageLink*> g_links;
uintptr_t g_lastLinkId = 0;

// Only workers take this, so that their statuses go out one at a time.
CriticalSection g_handOverLock;

UniqueHandle MakeEvent() {
  return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

}  // namespace

PageLink::PageLink(NPP pageHandle, InstanceId instance)
    : id_(++g_lastLinkId), instance_(instance), cutEvent_(MakeEvent()), pageHandle_(pageHandle) {
  g_links[id_] = this;
}

PageLink::Ticket PageLink::Hold(NPObject* owner, NPObject* callback) {
  if (pageHandle_) {
    Held held{PageReference(instance_, Retain(owner)), PageReference(instance_, Retain(callback))};
    held_.emplace(nextTicket_, std::move(held));
  }
  return nextTicket_++;
}

// Releasing a link's references may destroy objects, and so cut further links.
void PageLink::CloseAll(InstanceId instance) {
  for (;;) {
    const auto open = std::ranges::find_if(
        g_links, [&](const auto& entry) { return entry.second->instance_ == instance; });
    if (open == g_links.end()) return;
    open->second->Abandon();
  }
}

void PageLink::Abandon() {
  {
    const std::lock_guard lock(PluginLock());
    pageHandle_ = nullptr;
    queued_.clear();
  }
  SetEvent(cutEvent_.get());
  g_links.erase(id_);
  // Only once the link is cut: giving the references back may free objects that reach it again.
  const auto released = std::exchange(held_, {});
}

void PageLink::Notify(Ticket ticket, uint32_t status) {
  if (IsOnBrowserThread()) {
    Perform({ticket, status});
  } else {
    NotifyOnBrowserThread(ticket, status);
  }
}

// A return that cannot be queued leaves the references held until the page closes.
void PageLink::Return(Ticket ticket) noexcept {
  if (IsOnBrowserThread()) {
    Perform({ticket});
  } else {
    Guarded([&] { Queue({ticket}); });
  }
}

bool PageLink::IsCut() const {
  return WaitForSingleObject(cutEvent_.get(), 0) == WAIT_OBJECT_0;
}

void PageLink::NotifyOnBrowserThread(Ticket ticket, uint32_t status) {
  const std::lock_guard turn(g_handOverLock);
  const auto done = std::make_shared<UniqueHandle>(MakeEvent());
  if (!*done || !Queue({ticket, status, done})) return;

  const HANDLE events[] = {done->get(), cutEvent_.get()};
  WaitForMultipleObjects(std::size(events), events, FALSE, INFINITE);
}

// The lock is held across the browser's call, so that the instance cannot be destroyed under it.
bool PageLink::Queue(AsyncCallRecord record) {
  const std::lock_guard lock(PluginLock());
  if (!pageHandle_) return false;
  queued_.push_back(std::move(record));
  if (NPN_PluginThreadAsyncCall(pageHandle_, InvokeCallbackOnBrowserThread,
                                reinterpret_cast<void*>(id_))) {
    return true;
  }
  queued_.pop_back();
  return false;
}

void PageLink::InvokeCallbackOnBrowserThread(void* linkId) {
  Guarded([&] {
    const auto found = g_links.find(reinterpret_cast<uintptr_t>(linkId));
    if (found == g_links.end()) return;
    const auto link = found->second->shared_from_this();

    std::unique_lock lock(PluginLock());
    if (link->queued_.empty()) return;
    const AsyncCallRecord record = std::move(link->queued_.front());
    link->queued_.pop_front();
    lock.unlock();

    const ScopeExit finish([&] {
      if (record.done) SetEvent(record.done->get());
    });
    link->Perform(record);
  });
}

// Both the callback and a release can come back here: by closing the page, or by destroying the
// owner. So each works on references that are already out of the map.
void PageLink::Perform(const AsyncCallRecord& record) {
  const auto held = held_.find(record.ticket);
  if (held == held_.end()) return;

  if (!record.status) {
    held_.extract(held);
  } else if (const ObjectRef callback = Retain(held->second.callback.get())) {
    const Variant status = Variant::Int32(static_cast<int32_t>(*record.status));
    CallObject(pageHandle_, callback.get(), {&status.get(), 1});
  }
}

}  // namespace lumo
