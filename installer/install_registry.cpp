#include "installer/install_registry.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "platform/guard.h"

namespace lumo {
namespace {

InstallRegistry g_installRegistry;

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
  Install& install = installs_[key];
  if (install.state == InstallStatus::kInstalled) {
    lock.unlock();
    callback->notify(InstallStatus::kInstalled);
    return false;
  }
  install.waiting.push_back(std::move(callback));
  return std::exchange(install.state, InstallStatus::kInProgress) != InstallStatus::kInProgress;
}

void InstallRegistry::forget(const std::wstring& key) {
  ScopedMutexLock lock(mutex_);
  const auto forgotten = installs_.extract(key);
  lock.unlock();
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
    Install& install = installs_[key];
    install.state = status;
    if (status == InstallStatus::kInProgress) {
      for (const auto& callback : install.waiting) listeners.push_back(callback->clone());
    } else {
      listeners.swap(install.waiting);
    }
  }
  for (const auto& callback : listeners) Guarded([&] { callback->notify(status); });
}

bool InstallRegistry::allCallersSuppressUI(const std::wstring& key) {
  const ScopedMutexLock lock(mutex_);
  return std::ranges::all_of(installs_[key].waiting, &InstallCallback::isQuiet);
}

}  // namespace lumo
