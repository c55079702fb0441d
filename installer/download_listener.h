#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>

#include "installer/download_request.h"
#include "platform/critical_section.h"

namespace lumo {

enum class DownloadError {
  kInternet,        // the code is WinInet's error
  kHttpStatus,      // the code is the status
  kNotExecutable,   // the code is the status
  kManifestFailed,  // the code is 0
};

// Hears how a download goes, on the thread that downloads. That thread first takes the listener's
// turn, and holds it until after endDownload, so a listener serves one download at a time.
class DownloadListener {
 public:
  class CancelAction {
   public:
    // Any thread may call this.
    virtual void cancel() = 0;

   protected:
    ~CancelAction() = default;
  };

  // The answers of onError that mean something to a download.
  static constexpr DWORD kResend = 0;                // after a failed send
  static constexpr DWORD kStartOver = IDYES;         // after the status 500 or 503
  static constexpr DWORD kGiveUp = ERROR_CANCELLED;  // after the status 401 or 407

  // False refuses the download.
  virtual bool startDownload(const DownloadRequest& request) = 0;
  // Follows every startDownload, whatever that answered or threw.
  virtual void endDownload(const DownloadRequest& request) = 0;
  virtual void onProgress(const DownloadRequest& request, uint32_t done, uint32_t total) = 0;
  // `handle` is WinInet's for the request, and may be null.
  virtual DWORD onError(const DownloadRequest& request, DownloadError error, void* handle,
                        DWORD code) = 0;

  [[nodiscard]] std::unique_lock<CriticalSection> TakeTurn() { return std::unique_lock(turn_); }

  // Null clears it. Once this returns, the previous action is no longer in use.
  void setCancelAction(CancelAction* action) {
    const std::lock_guard lock(cancelLock_);
    cancelAction_ = action;
  }

 protected:
  ~DownloadListener() = default;

  // Cancels the running download, if there is one. Any thread may call this.
  void CancelDownload() {
    const std::lock_guard lock(cancelLock_);
    if (cancelAction_) cancelAction_->cancel();
  }

 private:
  CriticalSection turn_;
  CriticalSection cancelLock_;
  CancelAction* cancelAction_ = nullptr;
};

}  // namespace lumo
