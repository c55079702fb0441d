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
// ended, not even by closing its handle. The thread owns the session, the connection, the request
// and the buffer that it reads into, and closes the handles itself once its last call is over.
class RemoteRequest {
 public:
  enum class Ending { kReturned, kStopped, kTimedOut };

  struct Outcome {
    Ending ending;
    bool succeeded = false;  // when returned
  };

  // Nothing is sent yet. `flags` are HttpOpenRequestW's.
  RemoteRequest(const DownloadRequest& address, DWORD flags);
  RemoteRequest(const RemoteRequest&) = delete;
  RemoteRequest& operator=(const RemoteRequest&) = delete;
  // Lets the request go. Its thread closes it, at once or once its call has returned.
  ~RemoteRequest();

  // False when the request could not be opened, or its thread not started.
  explicit operator bool() const;

  // WinInet's handle, for what needs no network: the answer's headers, options and the listener.
  // Valid only while no call is running, and never once one has not been waited for.
  void* handle() const;

  // Sends the request, or sends it again on the same handle.
  Outcome Send(HANDLE stop, Deadline deadline);
  // Waits for some of the body, and reads what has arrived, up to `most` bytes: nothing at its end.
  Outcome Read(HANDLE stop, Deadline deadline, uint64_t most);
  std::span<const char> received() const;
  // The thread's last error after the last call that returned.
  DWORD error() const;

 private:
  enum class Call : int;
  struct Line;

  Outcome Run(Call call, HANDLE stop, Deadline deadline);

  std::shared_ptr<Line> line_;
  bool abandoned_ = false;  // a call was not waited for: the thread may still be in it
};

}  // namespace lumo
