#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "installer/install_callback.h"
#include "platform/critical_section.h"

namespace lumo {

// The version keys that are being installed or wait their turn, those that this process has
// installed, and who waits to hear of them. Any thread may use it. No callback is notified or
// destroyed under its lock.
class InstallRegistry {
 public:
  // How many installs run at once, each on a worker thread of its own. The others wait their turn
  // in the order in which they were asked for, without a thread.
  static constexpr size_t kMaxWorkers = 4;

  static InstallRegistry& instance();

  ~InstallRegistry();

  // True when a worker must be started for the request. Otherwise the callback has joined an
  // install that runs or waits its turn, or has been told that this process installed the key.
  // A request that throws has changed nothing.
  bool addRequest(std::unique_ptr<InstallCallback> callback, const std::wstring& key);
  // Takes back the request for which no worker could be started.
  void forget(const std::wstring& key);
  // For a worker that has ended an install: the next one that waits, or none, and then the worker
  // ends. An install of which nobody would hear is passed over.
  std::optional<InstallRequest> nextTurn();
  // Forgets every key that no worker is busy with, so that the next request for it starts one.
  void forgetFinished();

  // Tells those who wait. A final status is their last: it destroys them. Only a success is
  // remembered, so that later requests for the key are answered at once. One who cannot be told
  // that the install has begun, for want of memory, still hears how it ends.
  void setState(const std::wstring& key, InstallStatus status);

  bool allCallersSuppressUI(const std::wstring& key);

 private:
  using ScopedMutexLock = std::unique_lock<CriticalSection>;
  using Callbacks = std::vector<std::unique_ptr<InstallCallback>>;

  struct Install {
    InstallStatus state = InstallStatus::kFailed;
    Callbacks waiting;
  };

  CriticalSection mutex_;
  std::unordered_map<std::wstring, Install> installs_;
  std::deque<InstallRequest> turns_;
  size_t workers_ = 0;
};

}  // namespace lumo
