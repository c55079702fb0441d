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

  // The browser's own name for an instance. Unlike its handle, it is never given to another.
  using InstanceKey = size_t;

  // A new instance. Its handle is the one that ended last, if any has, as a browser may give a
  // handle that it has freed to the next instance. Otherwise it is one never used before.
  InstanceKey OpenInstance();
  NPP HandleOf(InstanceKey key) const { return instances_.at(key).npp; }
  void SetWindowObject(InstanceKey key, NPObject* window) { instances_.at(key).window = window; }
  // Without one, the browser answers a question for the origin with an error.
  void SetOrigin(InstanceKey key, std::optional<std::string> origin) {
    instances_.at(key).origin = std::move(origin);
  }
  // The addresses to which the plug-in has sent the page.
  const std::vector<std::string>& Navigations(InstanceKey key) const;

  // Calls the plug-in's NPP_Destroy for the handle's instance, and ends the instance as the
  // outermost such call returns.
  NPError Destroy(NPP npp, const std::function<NPError()>& destroy);
  // Runs `action` at once or, inside NPP_Destroy for the instance, as that returns. This is how a
  // browser carries out a close that a page asks for as its element ends.
  void WhenNotDestroying(InstanceKey key, std::function<void()> action);

  // Ends the handle's instance as its NPP_Destroy returns. The handle is then dead to the plug-in,
  // which may neither read it nor call the browser for it any more, although the page's objects
  // live on until CloseInstance.
  void EndInstance(NPP npp);
  bool HasEnded(InstanceKey key) const;

  // Discards the instance's queued calls, then frees its objects, the plug-in's and the page's,
  // whatever their counts. From then on the plug-in may release none of them. It spares only the
  // objects that are running a call, since a browser puts off closing a page under one.
  // `dropPageReferences` must give up the references that the page holds.
  void CloseInstance(InstanceKey key, const std::function<void()>& dropPageReferences);

  // Browsers free them in no particular order. This one begins with the oldest, unless it is told
  // otherwise or the environment variable LUMO_SWEEP_ORDER is "newest-first".
  enum class SweepOrder { kOldestFirst, kNewestFirst };
  void SweepIn(SweepOrder order) { sweepOrder_ = order; }

  // Notes what the plug-in still holds of a closed instance, once none of its calls is running.
  void CheckLeftovers(InstanceKey key);

  // Takes a new object of the page's own onto the books, with one reference.
  void AddPageObject(InstanceKey key, NPObject* object);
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
    InstanceKey key;
    NPP npp;
    bool open = true;
    int destroying = 0;  // nested calls of NPP_Destroy
    std::vector<std::function<void()>> afterDestroy = {};
    NPObject* window = nullptr;
    std::optional<std::string> origin = std::nullopt;
    std::vector<std::string> navigations = {};
  };
  struct ObjectRecord {
    InstanceKey instance;
    bool isPluginObject;
    size_t serial;
  };
  struct Owed {
    int references;  // that the page still has to give up
    bool isPluginObject;
    bool freed;
  };
  struct QueuedCall {
    InstanceKey instance;
    void (*function)(void*);
    void* argument;
  };

  // Gives false, for the call that it fails.
  bool Violation(const std::string& description);
  bool CheckThread(const char* call);
  bool CheckInstance(const char* call, NPP npp);
  // The handle's instance that has not ended. Null when there is none.
  Instance* FindOpen(NPP npp);
  void End(Instance& instance);
  void Deallocate(NPObject* object);

  const DWORD thread_ = GetCurrentThreadId();
  NPNetscapeFuncs functions_;
  std::set<Identifier> identifiers_;
  std::map<void*, size_t> allocations_;  // and the size of each
  std::map<NPObject*, ObjectRecord> objects_;
  size_t nextSerial_ = 0;
  SweepOrder sweepOrder_;
  std::map<NPObject*, Owed> swept_;  // during a sweep
  bool droppingPageReferences_ = false;
  std::multiset<NPObject*> running_;
  std::deque<NPP_t> handles_;
  std::vector<NPP> endedHandles_;  // the last to end at the back
  UniqueHandle queuedEvent_;

  mutable std::recursive_mutex mutex_;  // guards the rest, which other threads reach
  InstanceKey nextKey_ = 0;
  std::map<InstanceKey, Instance> instances_;
  std::deque<QueuedCall> queue_;
  std::vector<std::string> violations_;
};

}  // namespace lumo::browser
