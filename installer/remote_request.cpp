#include "installer/remote_request.h"

#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/handles.h"
#include "platform/threads.h"

namespace lumo {
namespace {

using InternetHandle = Owned<HINTERNET, InternetCloseHandle>;

// A read takes what has arrived, up to this much: enough that a fast server is read in few calls.
constexpr DWORD kReadCapacity = 64 * 1024;

}  // namespace

enum class RemoteRequest::Call : int { kNone, kSend, kRead, kEnd };

// What the request's thread owns. The one who asks for a call touches the rest only while no call
// is running, and never again once it has left one.
struct RemoteRequest::Line {
  void Serve();
  void Make(Call next);

  // Declared so that they close in order: the request, the connection, the session.
  InternetHandle session;
  InternetHandle connection;
  InternetHandle request;
  const UniqueHandle callReady{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  const UniqueHandle callDone{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  std::atomic<Call> call = Call::kNone;
  std::vector<char> buffer = std::vector<char>(kReadCapacity);
  DWORD wanted = 0;  // at most, of the next read
  DWORD received = 0;
  bool succeeded = false;
  DWORD error = ERROR_SUCCESS;
};

void RemoteRequest::Line::Serve() {
  while (WaitForSingleObject(callReady.get(), INFINITE) == WAIT_OBJECT_0) {
    const Call next = call;
    if (next == Call::kEnd) break;
    Make(next);
    SetEvent(callDone.get());
  }
  // Closing a request whose body is not all read may wait for the rest of it.
  request.reset();
  connection.reset();
  session.reset();
}

void RemoteRequest::Line::Make(Call next) {
  SetLastError(ERROR_SUCCESS);
  received = 0;
  if (next == Call::kSend) {
    succeeded = HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0);
  } else {
    // Only the wait for the first byte blocks. Then all that has arrived is taken, in the pieces
    // that WinInet gives, until the buffer is full.
    DWORD available = 0;
    succeeded = InternetQueryDataAvailable(request.get(), &available, 0, 0);
    for (DWORD got = available; succeeded && got > 0 && received < wanted;) {
      INTERNET_BUFFERSW piece{};
      piece.dwStructSize = sizeof piece;
      piece.lpvBuffer = buffer.data() + received;
      piece.dwBufferLength = wanted - received;
      succeeded = InternetReadFileExW(request.get(), &piece, IRF_NO_WAIT, 0);
      got = succeeded ? piece.dwBufferLength : 0;
      received += got;
    }
    // What was said to be there is there without a wait: nothing is no end of the body.
    if (succeeded && available > 0 && received == 0) {
      succeeded =
          InternetReadFile(request.get(), buffer.data(), std::min(available, wanted), &received);
    }
  }
  error = GetLastError();
}

RemoteRequest::RemoteRequest(const DownloadRequest& address, DWORD flags)
    : line_(std::make_shared<Line>()) {
  Line& line = *line_;
  line.session.reset(
      InternetOpenW(L"deployHelper", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (line.session) {
    line.connection.reset(InternetConnectW(line.session.get(), address.getHost().c_str(),
                                           address.getPort(), L"", L"", INTERNET_SERVICE_HTTP, 0,
                                           0));
  }
  if (line.connection) {
    line.request.reset(HttpOpenRequestW(line.connection.get(), L"GET", address.getPath().c_str(),
                                        L"HTTP/1.1", L"", nullptr, flags, 0));
  }
  if (!line.request || !line.callReady || !line.callDone ||
      !StartThread([line = line_] { line->Serve(); })) {
    line_.reset();
  }
}

RemoteRequest::~RemoteRequest() {
  if (!line_) return;
  line_->call = Call::kEnd;
  SetEvent(line_->callReady.get());
}

RemoteRequest::operator bool() const {
  return line_ != nullptr;
}

void* RemoteRequest::handle() const {
  return line_ ? line_->request.get() : nullptr;
}

RemoteRequest::Outcome RemoteRequest::Send(HANDLE stop, Deadline deadline) {
  return Run(Call::kSend, stop, deadline);
}

RemoteRequest::Outcome RemoteRequest::Read(HANDLE stop, Deadline deadline, uint64_t most) {
  if (line_ && !abandoned_) {
    line_->wanted = static_cast<DWORD>(std::clamp<uint64_t>(most, 1, kReadCapacity));
  }
  return Run(Call::kRead, stop, deadline);
}

std::span<const char> RemoteRequest::received() const {
  return {line_->buffer.data(), line_->received};
}

DWORD RemoteRequest::error() const {
  return line_->error;
}

RemoteRequest::Outcome RemoteRequest::Run(Call call, HANDLE stop, Deadline deadline) {
  // Once stopped, the request asks the server nothing more.
  if (abandoned_ || WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return {Ending::kStopped};
  const uint64_t now = GetTickCount64();
  if (deadline && now >= *deadline) return {Ending::kTimedOut};

  line_->call = call;
  SetEvent(line_->callReady.get());
  const HANDLE events[] = {line_->callDone.get(), stop};
  const DWORD wait =
      deadline ? static_cast<DWORD>(std::min<uint64_t>(*deadline - now, INFINITE - 1)) : INFINITE;
  const DWORD woken = WaitForMultipleObjects(2, events, FALSE, wait);
  if (woken == WAIT_OBJECT_0) return {Ending::kReturned, line_->succeeded};
  abandoned_ = true;
  return {woken == WAIT_TIMEOUT ? Ending::kTimedOut : Ending::kStopped};
}

}  // namespace lumo
