#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/handles.h"
#include "platform/npapi/function_tables.h"

namespace lumo::browser {

// The browser's side of NPAPI: memory, identifiers, objects and queued calls. Where a real browser
// would crash or leak, this one notes a violation and fails the call.
//
// NPAPI's functions carry no context, so there is one Host at a time. The thread that makes it is
// the browser's thread.
class Host {
 public:
  using Identifier = std::variant<int32_t, std::string>;

  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  // The plug-in reads this in place, so a test may shorten it or swap an entry at any time.
  NPNetscapeFuncs& functions() { return functions_; }

  std::vector<std::string> violations() const;

  NPP OpenInstance();
  void SetWindowObject(NPP npp, NPObject* window) { instances_.at(npp).window = window; }
  // Without one, the browser answers a question for the origin with an error.
  void SetOrigin(NPP npp, std::optional<std::string> origin) {
    instances_.at(npp).origin = std::move(origin);
  }
  // The addresses to which the plug-in has sent the page.
  const std::vector<std::string>& Navigations(NPP npp) const;

  // Notes that the plug-in's NPP_Destroy has returned. The handle is then dead to the plug-in,
  // which may neither read it nor call the browser for it any more, although the page's objects
  // live on until CloseInstance.
  void EndInstance(NPP npp);
  bool HasEnded(NPP npp) const;

  // Discards the instance's queued calls, then frees its objects, the plug-in's and the page's,
  // whatever their counts. From then on the plug-in may release none of them. It spares only the
  // objects that are running a call, since a browser puts off closing a page under one.
  // `dropPageReferences` must give up the references that the page holds.
  void CloseInstance(NPP npp, const std::function<void()>& dropPageReferences);

  // Browsers free them in no particular order. This one begins with the oldest, unless it is told
  // otherwise or the environment variable LUMO_SWEEP_ORDER is "newest-first".
  enum class SweepOrder { kOldestFirst, kNewestFirst };
  void SweepIn(SweepOrder order) { sweepOrder_ = order; }

  // Notes what the plug-in still holds of a closed instance, once none of its calls is running.
  void CheckLeftovers(NPP npp);

  // Takes a new object of the page's own onto the books, with one reference.
  void AddPageObject(NPP npp, NPObject* object);
  // Whether the object is alive. Asking about one that isn't is a violation.
  bool CheckObject(NPObject* object);

  bool HasQueuedCalls() const;
  // Runs the oldest queued call. False when there is none.
  bool RunQueuedCall();
  // Set whenever a call is queued.
  HANDLE queuedEvent() const { return queuedEvent_.get(); }

 private:
  struct Calls;  // the entries of the function table

  struct Instance {
    bool open = true;
    NPObject* window = nullptr;
    std::optional<std::string> origin;
    std::vector<std::string> navigations;
  };
  struct ObjectRecord {
    NPP npp;
    bool isPluginObject;
    size_t serial;
  };
  struct Owed {
    int references;  // that the page still has to give up
    bool isPluginObject;
    bool freed;
  };
  struct QueuedCall {
    NPP npp;
    void (*function)(void*);
    void* argument;
  };

  // Gives false, for the call that it fails.
  bool Violation(const std::string& description);
  bool CheckThread(const char* call);
  bool CheckInstance(const char* call, NPP npp);
  void Deallocate(NPObject* object);

  const DWORD thread_ = GetCurrentThreadId();
  NPNetscapeFuncs functions_;
  std::set<Identifier> identifiers_;
  std::set<void*> allocations_;
  std::map<NPObject*, ObjectRecord> objects_;
  size_t nextSerial_ = 0;
  SweepOrder sweepOrder_;
  std::map<NPObject*, Owed> swept_;  // during a sweep
  bool droppingPageReferences_ = false;
  std::multiset<NPObject*> running_;
  std::deque<NPP_t> handles_;  // never reused, so that a stale handle is always recognised
  UniqueHandle queuedEvent_;

  mutable std::recursive_mutex mutex_;  // guards the rest, which other threads reach
  std::map<NPP, Instance> instances_;
  std::deque<QueuedCall> queue_;
  std::vector<std::string> violations_;
};

}  // namespace lumo::browser
