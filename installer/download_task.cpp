#include "installer/download_task.h"

#include <shellapi.h>
#include <wininet.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "installer/body_length.h"
#include "installer/installer_trust.h"
#include "installer/manifest_file.h"
#include "installer/redirect_target.h"
#include "installer/remote_request.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/scope_exit.h"
#include "platform/text.h"
#include "platform/text_buffer.h"

namespace lumo {
namespace {

using enum DownloadResult;
using Ending = RemoteRequest::Ending;

constexpr int kMaxAttempts = 5;
constexpr int kMaxRedirects = 10;
constexpr DWORD kUrlCapacity = 2048;
constexpr DWORD kMaxBusyWaits = 5;
constexpr DWORD kFirstBusyWaitSeconds = 61;
constexpr DWORD kBusyWaitStepSeconds = 30;
// Nobody can cancel a manifest, so the server may keep its download waiting for no longer than
// this in all: over every request, redirect and challenge, from each sending to the last byte of
// each answer. The waits that a busy server asks for come between requests, on top of it.
constexpr uint64_t kManifestWaitMilliseconds = 180'000;
// Nor can anyone answer for a manifest: its listener may start it over only so often.
constexpr int kMaxManifestStartOvers = 5;
constexpr DWORD kAssumedLength = 15'000'000;  // for the progress of a body of unknown length

// 0 when the answer has no such header.
DWORD QueryNumber(HINTERNET http, DWORD header) {
  DWORD number = 0;
  DWORD size = sizeof number;
  return HttpQueryInfoW(http, header | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr) ? number
                                                                                        : 0;
}

// A header's value, whatever its length, or none when the answer has no such header. Query is
// HttpQueryInfo, given the buffer and its size in bytes.
template <typename Char, typename Query>
std::optional<std::basic_string<Char>> QueryValue(Query query) {
  std::basic_string<Char> value(kUrlCapacity, Char{});
  for (;;) {
    auto bytes = static_cast<DWORD>(value.size() * sizeof(Char));
    if (query(value.data(), &bytes)) {
      value.resize(bytes / sizeof(Char));
      return value;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    value.resize(bytes / sizeof(Char));
  }
}

// Each header of that name, in the order the server sent them.
std::vector<std::wstring> QueryAll(HINTERNET http, DWORD header) {
  std::vector<std::wstring> values;
  for (DWORD index = 0;;) {
    const DWORD asked = index;
    auto value = QueryValue<wchar_t>([&](void* buffer, DWORD* bytes) {
      return HttpQueryInfoW(http, header, buffer, bytes, &index);
    });
    if (!value || index == asked) return values;
    values.push_back(std::move(*value));
  }
}

BodyLength QueryBodyLength(HINTERNET http) {
  return JudgeBodyLength(QueryAll(http, HTTP_QUERY_CONTENT_LENGTH),
                         QueryAll(http, HTTP_QUERY_TRANSFER_ENCODING));
}

// As the server sent it: WinInet gives its own bytes back through the system's code page.
std::optional<std::string> QueryLocation(HINTERNET http) {
  return QueryValue<char>([&](void* buffer, DWORD* bytes) {
    return HttpQueryInfoA(http, HTTP_QUERY_LOCATION, buffer, bytes, nullptr);
  });
}

bool IsRedirect(DWORD status) {
  return status == HTTP_STATUS_MOVED || status == HTTP_STATUS_REDIRECT ||
         status == HTTP_STATUS_REDIRECT_METHOD || status == HTTP_STATUS_REDIRECT_KEEP_VERB ||
         status == HTTP_STATUS_PERMANENT_REDIRECT;
}

// Where a redirect leads: its location may be relative to the address that was asked. Empty when
// the two make no address.
std::wstring Resolve(const std::wstring& base, const std::wstring& location) {
  return QueryText(kUrlCapacity,
                   [&](wchar_t* url, DWORD capacity) {
                     DWORD size = capacity;
                     return InternetCombineUrlW(base.c_str(), location.c_str(), url, &size,
                                                ICU_ENCODE_SPACES_ONLY)
                                ? size
                                : 0;
                   })
      .value_or(L"");
}

bool IsSecure(const DownloadRequest& request) {
  return EqualsNoCase(request.getScheme(), L"https");
}

bool IsWebAddress(const DownloadRequest& request) {
  return (IsSecure(request) || EqualsNoCase(request.getScheme(), L"http")) &&
         !Contains(request.getUrl(), L"file://");
}

// The address as WinInet takes it apart, when that agrees with what was checked of it: a sound web
// address, without its fragment. None when it is not one.
std::optional<DownloadRequest> SoundRequest(DownloadKind kind, std::wstring_view url) {
  const auto target = CheckRedirectTarget(url);
  if (!target) return std::nullopt;
  DownloadRequest request(kind, target->url);
  if (request.getHost() != target->host || request.getPort() != target->port ||
      !IsWebAddress(request)) {
    return std::nullopt;
  }
  return request;
}

// A partial answer adds to what the file holds. A whole one replaces it.
bool PlaceForBody(HANDLE file, DWORD status) {
  if (status == HTTP_STATUS_PARTIAL_CONTENT) return SetFilePointerEx(file, {}, nullptr, FILE_END);
  // Truncating even an empty file makes some file systems write it all out when it is closed.
  LARGE_INTEGER size{};
  return GetFileSizeEx(file, &size) && (size.QuadPart == 0 || SetEndOfFile(file));
}

}  // namespace

DownloadTask::DownloadTask(DownloadListener& listener, const DownloadRequest& request,
                           std::wstring target)
    : listener_(listener),
      request_(request),
      start_(SoundRequest(request.getKind(), request.getUrl())),
      hop_(start_.value_or(request)),
      target_(std::move(target)),
      cancelEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      waitLeft_(IsInstaller() ? std::nullopt : std::optional(kManifestWaitMilliseconds)) {}

void DownloadTask::cancel() {
  cancelled_ = true;
  SetEvent(cancelEvent_.get());
}

DownloadResult DownloadTask::download() {
  const auto turn = listener_.TakeTurn();
  listener_.setCancelAction(this);
  const ScopeExit end([&] {
    listener_.setCancelAction(nullptr);
    Guarded([&] { listener_.endDownload(request_); });
  });

  const DownloadResult result = listener_.startDownload(request_) ? Fetch() : kFailed;
  if (result != kDownloaded) held_.reset();
  if (request_.getKind() == DownloadKind::kManifest && result != kDownloaded) {
    Report(DownloadError::kManifestFailed, nullptr, 0);
  }
  return result;
}

DownloadResult DownloadTask::Fetch() {
  // The first address is outside input too: an installer's comes from the manifest.
  if (!cancelEvent_ || !start_) return kFailed;
  for (;;) {
    const PassResult result = RunPass();
    // Once cancelled, a download asks the server nothing more, and an installer that it kept from
    // arriving counts as cancelled.
    if (isCancelled() && (!result || (IsInstaller() && *result != kDownloaded))) return kCancelled;
    if (result) return *result;
  }
}

// One request, to the address of the moment. Whatever the server does, the pass ends soon after a
// cancel, and that of a manifest once its time is spent.
DownloadTask::PassResult DownloadTask::RunPass() {
  // Redirects are followed here, where each is held to the rules of the first address.
  const DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION |
                      INTERNET_FLAG_NO_AUTO_REDIRECT | (IsSecure(hop_) ? INTERNET_FLAG_SECURE : 0);
  std::optional<RemoteRequest> http(std::in_place, hop_, flags);
  const RemoteRequest::Outcome opened =
      Await([&](HANDLE stop, Deadline deadline) { return http->Open(stop, deadline); });
  if (opened.ending != Ending::kReturned) return Unanswered();
  if (!opened.succeeded) return kFailed;
  UniqueHandle file(CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || !Send(*http)) return Unanswered();

  const std::optional<DWORD> status = Authenticate(*http);
  if (!status) return Unanswered();
  // A redirect without a Location is an answer like any other.
  const auto location = IsRedirect(*status) ? QueryLocation(http->handle()) : std::nullopt;
  if (location) return FollowRedirect(*location);
  if (*status != HTTP_STATUS_OK && *status != HTTP_STATUS_PARTIAL_CONTENT) {
    return isCancelled() ? kCancelled : HandleRefusal(http->handle(), *status);
  }

  const DownloadResult result = ReadBody(*http, file.get(), *status);
  http.reset();
  file.reset();
  if (result != kDownloaded) return result;
  // Others may still read it, and so run it, but no one may write it or take its name.
  held_.reset(CreateFileW(target_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!held_) return kFailed;
  return IsInstaller() ? CheckInstaller(*status) : kDownloaded;
}

// Waits for a call of the request, until it returns, the download is cancelled or a manifest's
// time is spent. What it waited is taken from that time.
RemoteRequest::Outcome DownloadTask::Await(
    const std::function<RemoteRequest::Outcome(HANDLE, Deadline)>& call) {
  const uint64_t start = GetTickCount64();
  const RemoteRequest::Outcome outcome =
      call(cancelEvent_.get(), waitLeft_ ? Deadline(start + *waitLeft_) : Deadline());
  if (waitLeft_) *waitLeft_ -= std::min(*waitLeft_, GetTickCount64() - start);
  ending_ = outcome.ending;
  return outcome;
}

bool DownloadTask::SendRequest(RemoteRequest& http) {
  return Await([&](HANDLE stop, Deadline deadline) { return http.Send(stop, deadline); }).succeeded;
}

// A server that cannot be reached is tried again in silence. Other errors go to the listener.
bool DownloadTask::Send(RemoteRequest& http) {
  int connectFailures = 0;
  int otherFailures = 0;
  while (!SendRequest(http)) {
    const DWORD error = http.error();
    // Once cancelled, a download puts no more questions to the user, who is waiting for its end.
    if (ending_ != Ending::kReturned || isCancelled()) return false;
    if (error == ERROR_INTERNET_CANNOT_CONNECT) {
      if (++connectFailures < kMaxAttempts) continue;
      Report(DownloadError::kInternet, http.handle(), error);
      return false;
    }
    const bool resend =
        Report(DownloadError::kInternet, http.handle(), error) == DownloadListener::kResend ||
        error == ERROR_INTERNET_TIMEOUT || error == ERROR_INTERNET_NAME_NOT_RESOLVED;
    if (!resend || isCancelled() || ++otherFailures == kMaxAttempts) return false;
  }
  return true;
}

// Gives the status, once the listener has had its chances to supply a name and a password.
// Nothing when the request was left unanswered, or could not be sent again.
std::optional<DWORD> DownloadTask::Authenticate(RemoteRequest& http) {
  for (int attempt = 1;; ++attempt) {
    const DWORD status = QueryNumber(http.handle(), HTTP_QUERY_STATUS_CODE);
    const bool denied = status == HTTP_STATUS_DENIED || status == HTTP_STATUS_PROXY_AUTH_REQ;
    if (!denied || attempt == kMaxAttempts || isCancelled()) return status;
    const DWORD answer = Report(DownloadError::kInternet, http.handle(), http.error());
    // The user may have pressed Cancel with the challenge before them.
    if (answer == DownloadListener::kGiveUp || isCancelled()) return status;
    if (!Send(http)) return std::nullopt;
  }
}

// WinInet resolves odd input to odd addresses: what it makes of the location is checked again.
DownloadTask::PassResult DownloadTask::FollowRedirect(std::string_view location) {
  const auto relative = LocationToFollow(location);
  auto next =
      relative ? SoundRequest(request_.getKind(), Resolve(hop_.getUrl(), *relative)) : std::nullopt;
  if (++redirects_ > kMaxRedirects || !next || (IsSecure(hop_) && !IsSecure(*next))) {
    return kFailed;
  }
  hop_ = std::move(*next);
  return std::nullopt;
}

DownloadTask::PassResult DownloadTask::HandleRefusal(HINTERNET http, DWORD status) {
  if (status == HTTP_STATUS_SERVICE_UNAVAIL) return WaitForBusyServer(http);
  const DWORD answer = Report(DownloadError::kHttpStatus, http, status);
  if (status == HTTP_STATUS_SERVER_ERROR && MayStartOver(answer)) return StartOver();
  return status == HTTP_STATUS_NOT_FOUND ? kNotFound : kFailed;
}

// From the first address again, as a new request with all its redirects to follow: each wait for a
// busy server leads back through the same ones. A manifest that redirects and then asks to start
// over is held by its time, its one set of busy waits and its few start-overs.
DownloadTask::PassResult DownloadTask::StartOver() {
  hop_ = *start_;
  redirects_ = 0;
  return std::nullopt;
}

// Whoever can cancel the download may start it over as often as they like. A manifest's listener
// answers for nobody, and could otherwise keep it going for ever.
bool DownloadTask::MayStartOver(DWORD answer) {
  if (answer != DownloadListener::kStartOver) return false;
  return IsInstaller() || ++startOvers_ <= kMaxManifestStartOvers;
}

DownloadTask::PassResult DownloadTask::WaitForBusyServer(HINTERNET http) {
  if (busyWaits_ < kMaxBusyWaits) {
    const DWORD seconds = kFirstBusyWaitSeconds + kBusyWaitStepSeconds * busyWaits_++;
    if (WaitForSingleObject(cancelEvent_.get(), seconds * 1000) == WAIT_OBJECT_0) return kCancelled;
    return StartOver();
  }
  const DWORD answer = Report(DownloadError::kHttpStatus, http, HTTP_STATUS_SERVICE_UNAVAIL);
  if (!MayStartOver(answer)) return kFailed;
  // A manifest gets its waits for a busy server once, so that they stay a few minutes in all.
  if (IsInstaller()) busyWaits_ = 0;
  return StartOver();
}

DownloadResult DownloadTask::ReadBody(RemoteRequest& http, HANDLE file, DWORD status) {
  const BodyLength length = QueryBodyLength(http.handle());
  if (length.end == BodyEnd::kUnsound || !PlaceForBody(file, status)) return kFailed;
  const bool declared = length.end == BodyEnd::kAtLength;
  const auto total = static_cast<uint32_t>(
      std::min<uint64_t>(length.length, std::numeric_limits<uint32_t>::max()));
  // WinInet reads on past a declared length, for as long as the server sends. Nobody can cancel a
  // manifest, and a server may send one for ever.
  const uint64_t bound =
      std::min(declared ? length.length : std::numeric_limits<uint64_t>::max(),
               IsInstaller() ? std::numeric_limits<uint64_t>::max() : uint64_t{kManifestBytesKept});

  for (uint64_t done = 0;;) {
    if (done == bound) return kDownloaded;
    const RemoteRequest::Outcome read = Await(
        [&](HANDLE stop, Deadline deadline) { return http.Read(stop, deadline, bound - done); });
    if (read.ending == Ending::kStopped) return kCancelled;
    if (!read.succeeded) return kFailed;
    const std::span<const char> piece = http.received();
    if (!piece.empty() && !WriteAll(file, {piece.data(), piece.size()})) return kFailed;
    done += piece.size();
    listener_.onProgress(request_, static_cast<uint32_t>(done), total ? total : kAssumedLength);
    if (isCancelled()) return kCancelled;
    // WinInet may report a connection that broke off as the body's end.
    if (piece.empty()) return declared ? kFailed : kDownloaded;
  }
}

DownloadResult DownloadTask::CheckInstaller(DWORD status) {
  if (isCancelled()) return kCancelled;
  SHFILEINFOW unused{};
  if (!SHGetFileInfoW(target_.c_str(), 0, &unused, sizeof unused, SHGFI_EXETYPE)) {
    Report(DownloadError::kNotExecutable, nullptr, status);
    return kFailed;
  }
  // The user decides on where the file came from: the last address, not the first.
  if (!VerifyInstallerTrust(target_, hop_.getUrl(), nullptr, request_.getName())) return kFailed;
  return isCancelled() ? kCancelled : kDownloaded;
}

}  // namespace lumo
