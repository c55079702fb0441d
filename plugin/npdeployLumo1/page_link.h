#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "platform/handles.h"
#include "plugin/npdeployLumo1/browser_values.h"
#include "plugin/npdeployLumo1/page_reference.h"

namespace lumo {

// The way from install workers to the page of one script object. It outlives both the object and
// the page. Workers know the page's objects only by ticket; the references stay here, where only
// the browser's thread touches them.
//
// Once the link is cut, statuses are dropped, no worker waits for the page, and the browser is not
// called for it.
class PageLink : public std::enable_shared_from_this<PageLink> {
 public:
  using Ticket = uint64_t;

  // These are for the browser's thread. The link must be cut there before it is destroyed.

  // For the page of a live instance.
  PageLink(NPP pageHandle, InstanceId instance);

  // Keeps both objects alive until the ticket is returned. The callback may be null. When there
  // is no room for them, neither is kept, and this throws.
  Ticket Hold(NPObject* owner, NPObject* callback);

  // Cuts the instance's links while its objects are still sound, and releases what they hold.
  static void CloseAll(InstanceId instance);
  // Cuts the link, and gives back what it still holds.
  void Abandon();

  // These are for any thread.

  // Returns once the callback has run on the browser's thread, or the link is cut.
  void Notify(Ticket ticket, uint32_t status);
  // Never waits.
  void Return(Ticket ticket) noexcept;
  // Whether the page has gone. Never waits.
  bool IsCut() const;

 private:
  struct Held {
    PageReference owner;
    PageReference callback;
  };

  // A status for the ticket's callback or, without one, the ticket's return.
  struct AsyncCallRecord {
    Ticket ticket;
    std::optional<uint32_t> status = {};
    std::shared_ptr<UniqueHandle> done = {};
  };

  static void InvokeCallbackOnBrowserThread(void* linkId);
  void NotifyOnBrowserThread(Ticket ticket, uint32_t status);
  bool Queue(AsyncCallRecord record);
  void Perform(const AsyncCallRecord& record);
  bool IsOnBrowserThread() const { return GetCurrentThreadId() == browserThread_; }

  const DWORD browserThread_ = GetCurrentThreadId();
  const uintptr_t id_;
  const InstanceId instance_;
  const UniqueHandle cutEvent_;

  // Only the browser's thread uses these.
  Ticket nextTicket_ = 0;
  std::map<Ticket, Held> held_;

  // The plug-in lock guards these. Only the browser's thread changes the handle, which is null
  // once the link is cut.
  NPP pageHandle_;
  std::deque<AsyncCallRecord> queued_;
};

}  // namespace lumo
