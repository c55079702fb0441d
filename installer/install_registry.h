#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "installer/install_callback.h"
#include "platform/critical_section.h"

namespace lumo {

// The state of every version key that was asked for, and who waits to hear of it. Any thread may
// use it. No callback is notified or destroyed under its lock.
class InstallRegistry {
 public:
  static InstallRegistry& instance();

  ~InstallRegistry();

  // True when the key needs a worker. Otherwise the callback has joined a running install, or has
  // been told that this process already installed the key.
  bool addRequest(std::unique_ptr<InstallCallback> callback, const std::wstring& key);
  // Takes back the request for which no worker could be started.
  void forget(const std::wstring& key);
  // Forgets every key that no worker is busy with, so that the next request for it starts one.
  void forgetFinished();

  // Tells those who wait. A final status is their last: it destroys them.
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
};

}  // namespace lumo
