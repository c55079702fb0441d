#pragma once

#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/handles.h"

namespace lumo::standin {

using Socket = Owned<SOCKET, closesocket>;

// One request, and the connection on which to answer it.
class Exchange {
 public:
  Exchange(SOCKET socket, std::string head) : socket_(socket), head_(std::move(head)) {}

  // The request line and the headers.
  const std::string& head() const { return head_; }

  // `headers` are whole lines, each ending in CR LF.
  void SendHead(int status, std::optional<size_t> contentLength,
                std::string_view headers = {}) const;
  // False once the client has gone.
  bool Send(std::string_view bytes) const;
  void Reply(int status, std::string_view body = {}) const;
  void Redirect(std::string_view location) const;
  // Sends the bytes one at a time, with a pause after each. False once the client has gone.
  bool Trickle(std::string_view bytes, std::chrono::milliseconds pause) const;

  // True when the client closes the connection within that long. What it sends meanwhile is lost.
  bool AwaitHangUp(std::chrono::milliseconds bound) const;

  // Whether the answer was sent with a length, and just so many bytes of body after it.
  bool IsWhole() const { return declaredLength_ == bodySent_; }

 private:
  bool SendBytes(std::string_view bytes) const;

  SOCKET socket_;
  std::string head_;
  mutable std::optional<size_t> declaredLength_;
  mutable size_t bodySent_ = 0;
};

// A stand-in for the vendor's download service, on loopback. Each request has a thread of its own.
// A request that a server on the web could not read is answered with 400, and listed as asked.
// A step that doesn't work throws. As it ends, it cuts the connections that are still open, so a
// handler that holds a client, or a client that says nothing, keeps it waiting no longer.
class WebServer {
 public:
  using Handler = std::function<void(const Exchange&)>;

  WebServer();
  // Waits for the handlers that are running.
  ~WebServer();

  // The path includes the query. Any other path is answered with 404.
  void Route(const std::string& path, Handler handler);
  void Serve(const std::string& path, std::string body);
  // Runs on each connection as it is accepted, before anything is read from it.
  void OnConnection(std::function<void()> action);

  std::wstring Url(std::string_view path) const;
  uint16_t Port() const { return port_; }
  // With a certificate for localhost that TrustTestRoot makes good.
  std::wstring SecureUrl(std::string_view path);

  // The paths that were asked for since the last call.
  std::vector<std::string> TakeRequests();

 private:
  // The thread that answers a connection, and whether it is over: a server that runs all day keeps
  // no thread that has ended.
  struct Answering {
    std::shared_ptr<std::atomic<bool>> over = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread;
  };

  void Accept(Socket client, std::vector<Answering>& answers);
  void Answer(SOCKET client);
  static bool ReadHead(SOCKET client, std::string& head);
  void Dispatch(const Exchange& exchange);
  void StartTlsFront();

  Socket listener_;
  uint16_t port_;
  Socket tlsFront_;
  uint16_t securePort_ = 0;

  std::mutex mutex_;
  std::map<std::string, Handler> routes_;
  std::vector<std::string> requests_;
  std::function<void()> onConnection_;
  std::set<SOCKET> open_;
  bool cut_ = false;
  std::jthread acceptor_;
};

// A client's connection to that port on loopback. Throws when none can be made.
Socket ConnectToLoopback(uint16_t port);

// A port on loopback that completes no connection: it listens with its backlog full, and never
// accepts, so that a client's connection stays half-open for as long as this lives.
class FullPort {
 public:
  FullPort();

  std::wstring Url(std::string_view path) const;

 private:
  Socket listener_;
  uint16_t port_;
  std::vector<Socket> queued_;
};

// A port on loopback that takes every connection and never says a word: it listens and never
// accepts, so the system makes each connection and what the client sends goes unread. Over https,
// the handshake never ends. As it ends, the connections are cut.
class SilentPort {
 public:
  SilentPort();

  std::wstring Url(std::string_view path) const;
  std::wstring SecureUrl(std::string_view path) const;

 private:
  Socket listener_;
  uint16_t port_;
};

}  // namespace lumo::standin
