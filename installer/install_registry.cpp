#include "installer/install_registry.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "platform/guard.h"

namespace lumo {
namespace {

using enum InstallStatus;
using Callbacks = std::vector<std::unique_ptr<InstallCallback>>;

InstallRegistry g_installRegistry;

// One whose copy finds no memory hears only the final status, as one who joins later does. The
// others are told all the same.
Callbacks CopiesOf(const Callbacks& waiting) noexcept {
  Callbacks copies;
  Guarded([&] { copies.reserve(waiting.size()); });
  for (const auto& callback : waiting) Guarded([&] { copies.push_back(callback->clone()); });
  return copies;
}

}  // namespace

InstallRegistry& InstallRegistry::instance() {
  return g_installRegistry;
}

// Anyone still waits only when the process is ending in mid-install. Their destructors would call
// a browser that is half gone.
InstallRegistry::~InstallRegistry() {
  for (auto& [key, install] : installs_) {
    for (auto& callback : install.waiting) std::ignore = callback.release();
  }
}

bool InstallRegistry::addRequest(std::unique_ptr<InstallCallback> callback,
                                 const std::wstring& key) {
  ScopedMutexLock lock(mutex_);
  const auto [entry, isNew] = installs_.try_emplace(key);
  Install& install = entry->second;
  if (install.state == kInstalled) {
    lock.unlock();
    callback->notify(kInstalled);
    return false;
  }

  // What may run out of memory comes first, and a new entry goes again if it does: a request that
  // fails leaves the books as they were, with no turn queued and no entry kept for it.
  const bool starts = install.state != kInProgress;
  const bool waitsItsTurn = starts && workers_ == kMaxWorkers;
  try {
    install.waiting.reserve(install.waiting.size() + 1);
    if (waitsItsTurn) turns_.push_back(callback->request());
  } catch (...) {
    if (isNew) installs_.erase(entry);
    throw;
  }
  install.waiting.push_back(std::move(callback));
  install.state = kInProgress;
  if (!starts || waitsItsTurn) return false;
  ++workers_;
  return true;
}

void InstallRegistry::forget(const std::wstring& key) {
  ScopedMutexLock lock(mutex_);
  --workers_;
  const auto forgotten = installs_.extract(key);
  lock.unlock();
}

std::optional<InstallRequest> InstallRegistry::nextTurn() {
  for (;;) {
    ScopedMutexLock lock(mutex_);
    if (turns_.empty()) {
      --workers_;
      return std::nullopt;
    }
    InstallRequest request = std::move(turns_.front());
    turns_.pop_front();
    const auto install = installs_.find(request.versionKey);
    if (install == installs_.end()) continue;
    if (!std::ranges::all_of(install->second.waiting, &InstallCallback::isAbandoned)) {
      return request;
    }
    const auto passedOver = installs_.extract(install);
    lock.unlock();
  }
}

// Nobody waits for a key that has finished, so no callback is destroyed under the lock.
void InstallRegistry::forgetFinished() {
  const ScopedMutexLock lock(mutex_);
  std::erase_if(installs_,
                [](const auto& entry) { return entry.second.state != InstallStatus::kInProgress; });
}

void InstallRegistry::setState(const std::wstring& key, InstallStatus status) {
  Callbacks listeners;
  {
    const ScopedMutexLock lock(mutex_);
    const auto install = installs_.find(key);
    if (install == installs_.end()) return;
    install->second.state = status;
    if (status == kInProgress) {
      listeners = CopiesOf(install->second.waiting);
    } else {
      listeners.swap(install->second.waiting);
      // A failure is as good as never having asked: the next request tries again.
      if (status != kInstalled) installs_.erase(install);
    }
  }
  for (const auto& callback : listeners) Guarded([&] { callback->notify(status); });
}

bool InstallRegistry::allCallersSuppressUI(const std::wstring& key) {
  const ScopedMutexLock lock(mutex_);
  const auto install = installs_.find(key);
  return install == installs_.end() ||
         std::ranges::all_of(install->second.waiting, &InstallCallback::isQuiet);
}

}  // namespace lumo
