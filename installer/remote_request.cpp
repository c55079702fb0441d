#include "installer/remote_request.h"

#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

#include "platform/handles.h"
#include "platform/threads.h"

namespace lumo {
namespace {

using InternetHandle = Owned<HINTERNET, InternetCloseHandle>;

// A place that is not free by then is held by a request that a server keeps waiting, and may stay
// so for minutes: a download that waited for it would hold up every other, each waiting its turn.
// This is long enough for a request that has been read to its end to close.
constexpr uint64_t kPlaceWaitMilliseconds = 250;
// For connections, sends and receives: Windows' own default for the last two.
constexpr DWORD kTimeOutMilliseconds = 30'000;

BOOL ReturnPlace(HANDLE places) {
  return ReleaseSemaphore(places, 1, nullptr);
}

// One of the process's places for a request thread, taken by a wait on Places().
using Place = Owned<HANDLE, ReturnPlace>;

// Never closed: a thread that outlives everything else may still give its place back.
HANDLE Places() {
  static const HANDLE places = CreateSemaphoreW(nullptr, RemoteRequest::kMaxRequestThreads,
                                                RemoteRequest::kMaxRequestThreads, nullptr);
  return places;
}

// Where Windows honours them. One set on the session doesn't reach the requests under every
// WinInet, and some apply none of their own, so each handle gets its own.
void SetTimeOuts(HINTERNET internet) {
  for (const DWORD option :
       {DWORD{INTERNET_OPTION_CONNECT_TIMEOUT}, DWORD{INTERNET_OPTION_SEND_TIMEOUT},
        DWORD{INTERNET_OPTION_RECEIVE_TIMEOUT}}) {
    DWORD milliseconds = kTimeOutMilliseconds;
    InternetSetOptionW(internet, option, &milliseconds, sizeof milliseconds);
  }
}

// Whether a call may begin: not once stopped, nor past the deadline.
std::optional<RemoteRequest::Ending> Refusal(HANDLE stop, Deadline deadline) {
  if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return RemoteRequest::Ending::kStopped;
  if (deadline && GetTickCount64() >= *deadline) return RemoteRequest::Ending::kTimedOut;
  return std::nullopt;
}

// WAIT_OBJECT_0 once the object is signalled, WAIT_OBJECT_0 + 1 once stopped, WAIT_TIMEOUT past
// the deadline, or WAIT_FAILED.
DWORD AwaitObject(HANDLE object, HANDLE stop, Deadline deadline) {
  const uint64_t now = GetTickCount64();
  const DWORD wait = deadline ? static_cast<DWORD>(std::min<uint64_t>(
                                    *deadline - std::min(*deadline, now), INFINITE - 1))
                              : INFINITE;
  const HANDLE events[] = {object, stop};
  return WaitForMultipleObjects(2, events, FALSE, wait);
}

}  // namespace

enum class RemoteRequest::Call : int { kNone, kSend, kRead, kEnd };

// What one call left: a read's bytes, and whether it succeeded with which last error.
struct RemoteRequest::Result {
  std::vector<char> buffer;
  DWORD received = 0;
  bool succeeded = false;
  DWORD error = ERROR_SUCCESS;
};

// What the request's thread owns. The one who asks for a call touches the rest only while no call
// is running, or the result that the running call does not fill, and never again once it has left
// one.
struct RemoteRequest::Line {
  explicit Line(Place taken) : place(std::move(taken)) {}
  bool Open(const DownloadRequest& address, DWORD flags);
  void Serve();
  void Make(Call next, Result& result);
  bool TakeArrived(Result& result);

  // Declared first, so that it is given back last, once all the rest is closed and freed.
  Place place;
  // Declared so that they close in order: the request, the connection, the session.
  InternetHandle session;
  InternetHandle connection;
  InternetHandle request;
  const UniqueHandle callReady{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  const UniqueHandle callDone{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  std::atomic<Call> call = Call::kNone;
  // Two, so that the thread can read into one while the asker writes out what the other holds.
  Result results[2];
  int into = 0;      // the result that the next call fills
  DWORD wanted = 0;  // at most, of the next read
};

bool RemoteRequest::Line::Open(const DownloadRequest& address, DWORD flags) {
  session.reset(InternetOpenW(L"deployHelper", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return false;
  SetTimeOuts(session.get());
  connection.reset(InternetConnectW(session.get(), address.getHost().c_str(), address.getPort(),
                                    L"", L"", INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return false;
  SetTimeOuts(connection.get());
  request.reset(HttpOpenRequestW(connection.get(), L"GET", address.getPath().c_str(), L"HTTP/1.1",
                                 L"", nullptr, flags, 0));
  if (!request) return false;
  SetTimeOuts(request.get());
  return callReady && callDone;
}

void RemoteRequest::Line::Serve() {
  while (WaitForSingleObject(callReady.get(), INFINITE) == WAIT_OBJECT_0) {
    const Call next = call;
    if (next == Call::kEnd) break;
    Make(next, results[into]);
    SetEvent(callDone.get());
  }
  // Closing a request whose body is not all read may wait for the rest of it.
  request.reset();
  connection.reset();
  session.reset();
}

void RemoteRequest::Line::Make(Call next, Result& result) {
  SetLastError(ERROR_SUCCESS);
  auto& [buffer, received, succeeded, error] = result;
  received = 0;
  if (next == Call::kSend) {
    succeeded = HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0);
  } else {
    // What has arrived is taken at once. Only when nothing has does the read wait, for the first
    // byte or the body's end: so while the body flows, one call may take a whole piece.
    succeeded = TakeArrived(result);
    if (succeeded && received == 0) {
      DWORD available = 0;
      succeeded = InternetQueryDataAvailable(request.get(), &available, 0, 0);
      if (succeeded && available > 0) succeeded = TakeArrived(result);
      // What was said to be there is there without a wait: nothing is no end of the body.
      if (succeeded && available > 0 && received == 0) {
        succeeded =
            InternetReadFile(request.get(), buffer.data(), std::min(available, wanted), &received);
      }
    }
  }
  error = GetLastError();
}

// In the pieces that WinInet gives, until the buffer is full or nothing more is there.
bool RemoteRequest::Line::TakeArrived(Result& result) {
  for (DWORD got = 1; got > 0 && result.received < wanted;) {
    INTERNET_BUFFERSW piece{};
    piece.dwStructSize = sizeof piece;
    piece.lpvBuffer = result.buffer.data() + result.received;
    piece.dwBufferLength = wanted - result.received;
    if (!InternetReadFileExW(request.get(), &piece, IRF_NO_WAIT, 0)) return false;
    got = piece.dwBufferLength;
    result.received += got;
  }
  return true;
}

RemoteRequest::RemoteRequest(DownloadRequest address, DWORD flags)
    : address_(std::move(address)), flags_(flags) {}

RemoteRequest::~RemoteRequest() {
  if (!line_) return;
  line_->call = Call::kEnd;
  SetEvent(line_->callReady.get());
}

RemoteRequest::Outcome RemoteRequest::Open(HANDLE stop, Deadline deadline) {
  if (const auto refused = Refusal(stop, deadline)) return {*refused};
  const uint64_t patience = GetTickCount64() + kPlaceWaitMilliseconds;
  const DWORD woken =
      AwaitObject(Places(), stop, deadline ? std::min(*deadline, patience) : patience);
  if (woken == WAIT_OBJECT_0 + 1) return {Ending::kStopped};
  if (woken != WAIT_OBJECT_0) return {Ending::kReturned};
  // Owned from here on, so that whatever fails below gives it back.
  Place place(Places());

  // The thread's last reference to the line, as its body ends, is what gives the place back.
  line_ = std::make_shared<Line>(std::move(place));
  if (!line_->Open(address_, flags_) || !StartThread([line = line_] { line->Serve(); })) {
    line_.reset();
    return {Ending::kReturned};
  }
  return {Ending::kReturned, true};
}

void* RemoteRequest::handle() const {
  return line_ ? line_->request.get() : nullptr;
}

RemoteRequest::Outcome RemoteRequest::Send(HANDLE stop, Deadline deadline) {
  return Run(Call::kSend, stop, deadline, 0);
}

RemoteRequest::Outcome RemoteRequest::Read(HANDLE stop, Deadline deadline, uint64_t most) {
  if (!line_ || abandoned_) return {Ending::kStopped};
  if (line_->results[0].buffer.empty()) {
    // Both at once, before the first read, so that a read ahead needs no memory of its own.
    const size_t size = std::min<uint64_t>(std::max<uint64_t>(most, 1), kReadCapacity);
    for (Result& result : line_->results) result.buffer.resize(size);
  }
  const Outcome outcome = Run(Call::kRead, stop, deadline, most);
  const DWORD received = outcome.succeeded ? line_->results[taken_].received : 0;
  // While the body flows, the thread reads the next piece while this one is written out.
  if (received > 0 && most > received) Begin(Call::kRead, most - received);
  return outcome;
}

std::span<const char> RemoteRequest::received() const {
  const Result& result = line_->results[taken_];
  return {result.buffer.data(), result.received};
}

DWORD RemoteRequest::error() const {
  return line_->results[taken_].error;
}

void RemoteRequest::Begin(Call call, uint64_t most) {
  const int into = 1 - taken_;
  if (call == Call::kRead) {
    line_->wanted =
        static_cast<DWORD>(std::clamp<uint64_t>(most, 1, line_->results[into].buffer.size()));
  }
  line_->into = into;
  line_->call = call;
  SetEvent(line_->callReady.get());
  running_ = true;
}

RemoteRequest::Outcome RemoteRequest::Run(Call call, HANDLE stop, Deadline deadline,
                                          uint64_t most) {
  // Once stopped, the request asks the server nothing more.
  if (!line_ || abandoned_) return {Ending::kStopped};
  if (const auto refused = Refusal(stop, deadline)) {
    // A read ahead that is not waited for is left to the thread, like any other call.
    abandoned_ = running_;
    return {*refused};
  }

  if (!running_) Begin(call, most);
  const DWORD woken = AwaitObject(line_->callDone.get(), stop, deadline);
  if (woken != WAIT_OBJECT_0) {
    abandoned_ = true;
    return {woken == WAIT_TIMEOUT ? Ending::kTimedOut : Ending::kStopped};
  }
  running_ = false;
  taken_ = line_->into;
  return {Ending::kReturned, line_->results[taken_].succeeded};
}

}  // namespace lumo
