#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "installer/download_request.h"

namespace lumo {

// A moment of GetTickCount64, past which a call is no longer waited for. None waits for ever.
using Deadline = std::optional<uint64_t>;

// One HTTP GET, whose calls that wait on the network run on a thread of its own. Whoever asks for
// a call waits until it returns, the stop event is set or the deadline has passed, and a call that
// is not waited for is left to return whenever WinInet lets it: a blocked WinInet call cannot be
// ended, not even by closing its handle, and WinInet's own time-outs don't reach every way that a
// peer can stay silent. The thread owns the session, the connection, the request and the buffer
// that it reads into, and closes the handles itself once its last call is over.
//
// So that requests that were let go of cannot pile up, the process has kMaxRequestThreads places,
// and each request's thread holds one from before its handles are opened until after they are
// closed. A request opens nothing until it has one, and fails when none comes free within a moment.
class RemoteRequest {
 public:
  // Request threads alive at once in the process, whether their requests are in use or let go of.
  static constexpr LONG kMaxRequestThreads = 4;
  // The most that one read takes: enough that a fast server is read in few calls. A request that
  // reads a body holds two buffers of it, until its thread ends.
  static constexpr DWORD kReadCapacity = 1024 * 1024;

  enum class Ending { kReturned, kStopped, kTimedOut };

  struct Outcome {
    Ending ending;
    bool succeeded = false;  // when returned
  };

  // Nothing is opened yet. `flags` are HttpOpenRequestW's.
  RemoteRequest(DownloadRequest address, DWORD flags);
  RemoteRequest(const RemoteRequest&) = delete;
  RemoteRequest& operator=(const RemoteRequest&) = delete;
  // Lets the request go. Its thread closes it, at once or once its call has returned.
  ~RemoteRequest();

  // Takes a place, then opens the request and starts its thread. Not succeeded when no place came
  // free within a moment, the request could not be opened, or its thread not started.
  Outcome Open(HANDLE stop, Deadline deadline);

  // WinInet's handle, for what needs no network: the answer's headers, options and the listener.
  // Null until opened. Valid only while no call is running, so not once reading has begun, and
  // never once a call has not been waited for.
  void* handle() const;

  // Sends the request, or sends it again on the same handle.
  Outcome Send(HANDLE stop, Deadline deadline);
  // Waits for some of the body, and reads what has arrived, up to `most` bytes: nothing at its end.
  // While the body flows, the thread goes on to read what follows, up to what is left of `most`,
  // as soon as a read returns: so `most` is what is still wanted of the body, and once reading has
  // begun the request is asked for nothing else.
  Outcome Read(HANDLE stop, Deadline deadline, uint64_t most);
  // What the last read that returned took, until the next Read.
  std::span<const char> received() const;
  // The thread's last error after the last call that returned.
  DWORD error() const;

 private:
  enum class Call : int;
  struct Result;
  struct Line;

  // Hands the thread its next call, which fills the result that the asker does not hold.
  void Begin(Call call, uint64_t most);
  // Waits for the call that runs, first begun when none does.
  Outcome Run(Call call, HANDLE stop, Deadline deadline, uint64_t most);

  const DownloadRequest address_;
  const DWORD flags_;
  std::shared_ptr<Line> line_;
  bool running_ = false;    // a call was begun and has not been waited for to its end
  bool abandoned_ = false;  // a call was not waited for: the thread may still be in it
  int taken_ = 0;           // the result of the last call that returned
};

}  // namespace lumo
