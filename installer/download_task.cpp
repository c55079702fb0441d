#include "installer/download_task.h"

#include <shellapi.h>
#include <wininet.h>

#include <utility>

#include "installer/installer_trust.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/scope_exit.h"
#include "platform/text.h"

namespace lumo {
namespace {

using enum DownloadResult;
using InternetHandle = Owned<HINTERNET, InternetCloseHandle>;

constexpr int kMaxAttempts = 5;
constexpr DWORD kMaxBusyWaits = 5;
constexpr DWORD kFirstBusyWaitSeconds = 61;
constexpr DWORD kBusyWaitStepSeconds = 30;
constexpr DWORD kPieceSize = 8096;
constexpr DWORD kAssumedLength = 15'000'000;  // for the progress of a body of unknown length

// 0 when the answer has no such header.
DWORD QueryNumber(HINTERNET http, DWORD header) {
  DWORD number = 0;
  DWORD size = sizeof number;
  return HttpQueryInfoW(http, header | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr) ? number
                                                                                        : 0;
}

bool SendRequest(HINTERNET http) {
  SetLastError(ERROR_SUCCESS);
  return HttpSendRequestW(http, nullptr, 0, nullptr, 0);
}

bool IsSecure(const DownloadRequest& request) {
  return EqualsNoCase(request.getScheme(), L"https");
}

bool IsWebAddress(const DownloadRequest& request) {
  return (IsSecure(request) || EqualsNoCase(request.getScheme(), L"http")) &&
         !Contains(request.getUrl(), L"file://");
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
      target_(std::move(target)),
      cancelEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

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
  if (request_.getKind() == DownloadKind::kManifest && result != kDownloaded) {
    Report(DownloadError::kManifestFailed, nullptr, 0);
  }
  return result;
}

DownloadResult DownloadTask::Fetch() {
  if (!cancelEvent_ || !IsWebAddress(request_)) return kFailed;
  const InternetHandle session(
      InternetOpenW(L"deployHelper", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return kFailed;
  const InternetHandle connection(InternetConnectW(session.get(), request_.getHost().c_str(),
                                                   request_.getPort(), L"", L"",
                                                   INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return kFailed;

  for (;;) {
    if (const PassResult result = RunPass(connection.get())) return *result;
  }
}

DownloadTask::PassResult DownloadTask::RunPass(HINTERNET connection) {
  const DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION |
                      (IsSecure(request_) ? INTERNET_FLAG_SECURE : 0);
  InternetHandle http(HttpOpenRequestW(connection, L"GET", request_.getPath().c_str(), L"HTTP/1.1",
                                       L"", nullptr, flags, 0));
  if (!http) return kFailed;
  UniqueHandle file(CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || !Send(http.get())) return kFailed;

  const bool isInstaller = request_.getKind() != DownloadKind::kManifest;
  const DWORD status = Authenticate(http.get());
  if (status != HTTP_STATUS_OK && status != HTTP_STATUS_PARTIAL_CONTENT) {
    const PassResult result = HandleRefusal(http.get(), status);
    return isInstaller && isCancelled() ? kCancelled : result;
  }

  const DownloadResult result = ReadBody(http.get(), file.get(), status);
  http.reset();
  file.reset();
  return result == kDownloaded && isInstaller ? CheckInstaller(status) : result;
}

// A server that cannot be reached is tried again in silence. Other errors go to the listener.
bool DownloadTask::Send(HINTERNET http) {
  int connectFailures = 0;
  int otherFailures = 0;
  while (!SendRequest(http)) {
    const DWORD error = GetLastError();
    if (error == ERROR_INTERNET_CANNOT_CONNECT) {
      if (++connectFailures < kMaxAttempts) continue;
      Report(DownloadError::kInternet, http, error);
      return false;
    }
    const bool resend =
        Report(DownloadError::kInternet, http, error) == DownloadListener::kResend ||
        error == ERROR_INTERNET_TIMEOUT || error == ERROR_INTERNET_NAME_NOT_RESOLVED;
    if (!resend || ++otherFailures == kMaxAttempts) return false;
  }
  return true;
}

// Gives the status, once the listener has had its chances to supply a name and a password.
DWORD DownloadTask::Authenticate(HINTERNET http) {
  for (int attempt = 1;; ++attempt) {
    const DWORD sendError = GetLastError();
    const DWORD status = QueryNumber(http, HTTP_QUERY_STATUS_CODE);
    const bool denied = status == HTTP_STATUS_DENIED || status == HTTP_STATUS_PROXY_AUTH_REQ;
    if (!denied || attempt == kMaxAttempts ||
        Report(DownloadError::kInternet, http, sendError) == DownloadListener::kGiveUp) {
      return status;
    }
    SendRequest(http);
  }
}

DownloadTask::PassResult DownloadTask::HandleRefusal(HINTERNET http, DWORD status) {
  if (status == HTTP_STATUS_SERVICE_UNAVAIL) return WaitForBusyServer(http);
  const DWORD answer = Report(DownloadError::kHttpStatus, http, status);
  if (status == HTTP_STATUS_SERVER_ERROR && answer == DownloadListener::kStartOver) {
    return std::nullopt;
  }
  return status == HTTP_STATUS_NOT_FOUND ? kNotFound : kFailed;
}

DownloadTask::PassResult DownloadTask::WaitForBusyServer(HINTERNET http) {
  if (busyWaits_ < kMaxBusyWaits) {
    const DWORD seconds = kFirstBusyWaitSeconds + kBusyWaitStepSeconds * busyWaits_++;
    if (WaitForSingleObject(cancelEvent_.get(), seconds * 1000) == WAIT_OBJECT_0) return kCancelled;
    return std::nullopt;
  }
  const DWORD answer = Report(DownloadError::kHttpStatus, http, HTTP_STATUS_SERVICE_UNAVAIL);
  if (answer != DownloadListener::kStartOver) return kFailed;
  busyWaits_ = 0;
  return std::nullopt;
}

DownloadResult DownloadTask::ReadBody(HINTERNET http, HANDLE file, DWORD status) {
  if (!PlaceForBody(file, status)) return kFailed;
  const DWORD length = QueryNumber(http, HTTP_QUERY_CONTENT_LENGTH);

  for (uint64_t done = 0;;) {
    char piece[kPieceSize];
    DWORD size = 0;
    if (!InternetReadFile(http, piece, sizeof piece, &size)) return kFailed;
    if (size > 0 && !WriteAll(file, {piece, size})) return kFailed;
    done += size;
    listener_.onProgress(request_, static_cast<uint32_t>(done), length ? length : kAssumedLength);
    if (isCancelled()) return kCancelled;
    // WinInet may report a connection that broke off as the body's end.
    if (size == 0) return done < length ? kFailed : kDownloaded;
  }
}

DownloadResult DownloadTask::CheckInstaller(DWORD status) {
  if (isCancelled()) return kCancelled;
  SHFILEINFOW unused{};
  if (!SHGetFileInfoW(target_.c_str(), 0, &unused, sizeof unused, SHGFI_EXETYPE)) {
    Report(DownloadError::kNotExecutable, nullptr, status);
    return kFailed;
  }
  if (!VerifyInstallerTrust(target_, request_.getUrl(), nullptr, request_.getName()))
    return kFailed;
  return isCancelled() ? kCancelled : kDownloaded;
}

}  // namespace lumo
