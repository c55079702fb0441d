#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "installer/download_listener.h"
#include "installer/download_request.h"
#include "installer/remote_request.h"
#include "platform/handles.h"

namespace lumo {

enum class DownloadResult { kDownloaded, kFailed, kNotFound, kCancelled };

// Fetches one file from a sound web address over HTTP or HTTPS, following at most 10 redirects in
// a row, each to a sound web address and none from HTTPS down to HTTP. An installer counts as
// downloaded only when it is a program and VerifyInstallerTrust accepts it. A body counts only when
// its headers say soundly where it ends, and only so far. Whatever the result, the file is left
// where it is. Whatever the server does, a cancel ends the download within a moment, and after it
// nothing more is sent; a manifest, which nobody can cancel, fails once the server has kept it
// waiting for a few minutes in all.
class DownloadTask final : public DownloadListener::CancelAction {
 public:
  DownloadTask(DownloadListener& listener, const DownloadRequest& request, std::wstring target);

  // For one call only.
  DownloadResult download();

  void cancel() override;
  bool isCancelled() const { return cancelled_; }

  // The file that was downloaded, and accepted when it is an installer, held open from before its
  // first use so that nobody else can write, replace or remove it: what is used is what was
  // fetched and checked. Once taken, it is the taker's to let go of.
  UniqueHandle takeHeldFile() { return std::move(held_); }

 private:
  // The result of one request to the server; nothing when another is to follow.
  using PassResult = std::optional<DownloadResult>;

  bool IsInstaller() const { return request_.getKind() != DownloadKind::kManifest; }
  DownloadResult Fetch();
  PassResult RunPass();
  // The end of a pass whose send was not waited for.
  DownloadResult Unanswered() const {
    return ending_ == RemoteRequest::Ending::kStopped ? DownloadResult::kCancelled
                                                      : DownloadResult::kFailed;
  }
  RemoteRequest::Outcome Await(const std::function<RemoteRequest::Outcome(HANDLE, Deadline)>& call);
  bool SendRequest(RemoteRequest& http);
  bool Send(RemoteRequest& http);
  std::optional<DWORD> Authenticate(RemoteRequest& http);
  PassResult FollowRedirect(std::string_view location);
  PassResult HandleRefusal(void* http, DWORD status);
  PassResult StartOver();
  bool MayStartOver(DWORD answer);
  PassResult WaitForBusyServer(void* http);
  DownloadResult ReadBody(RemoteRequest& http, HANDLE file, DWORD status);
  DownloadResult CheckInstaller(DWORD status);

  DWORD Report(DownloadError error, void* http, DWORD code) {
    return listener_.onError(request_, error, http, code);
  }

  DownloadListener& listener_;
  const DownloadRequest& request_;
  const std::optional<DownloadRequest> start_;  // the request's address, when it is sound
  DownloadRequest hop_;  // the address asked now: the first, or where it was redirected
  int redirects_ = 0;    // followed since the first address was last asked
  const std::wstring target_;
  std::atomic<bool> cancelled_ = false;  // cheap enough to ask after every piece
  const UniqueHandle cancelEvent_;       // ends a wait
  UniqueHandle held_;                    // the file, while nobody else may change it
  DWORD busyWaits_ = 0;
  int startOvers_ = 0;                // that a manifest's listener asked for
  std::optional<uint64_t> waitLeft_;  // milliseconds of a manifest's, for the server
  RemoteRequest::Ending ending_ = RemoteRequest::Ending::kReturned;  // of the last call waited for
};

}  // namespace lumo
