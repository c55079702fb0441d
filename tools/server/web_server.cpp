#include "tools/server/web_server.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "common/process.h"
#include "platform/command_line.h"
#include "platform/encoding.h"
#include "platform/text.h"

namespace lumo::standin {
namespace {

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

std::wstring LoopbackUrl(const wchar_t* scheme, uint16_t port, std::string_view path) {
  return Format(L"%s://127.0.0.1:%u%s", scheme, port, WidenBytes(path));
}

// Not inheritable, or a started installer would keep the connections open.
Socket NewSocket() {
  WSADATA unused{};
  WSAStartup(MAKEWORD(2, 2), &unused);
  return Socket(WSASocketW(AF_INET, SOCK_STREAM, 0, nullptr, 0,
                           WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
}

// Gives the port that the system chose.
uint16_t Listen(const Socket& socket, int backlog = SOMAXCONN) {
  sockaddr_in address = Loopback(0);
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  int size = sizeof address;
  if (bind(socket.get(), generic, size) || listen(socket.get(), backlog) ||
      getsockname(socket.get(), generic, &size)) {
    throw std::runtime_error("the web server cannot listen");
  }
  return ntohs(address.sin_port);
}

// Whether the socket has something to read, or has been closed, before the time is up.
// Whether the connection was made. A socket that doesn't block may still be making it.
bool Connect(const Socket& socket, uint16_t port) {
  const sockaddr_in address = Loopback(port);
  return !connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

bool AwaitReadable(SOCKET socket, std::chrono::microseconds left) {
  if (left.count() <= 0) return false;
  fd_set sockets;
  FD_ZERO(&sockets);
  FD_SET(socket, &sockets);
  timeval wait{static_cast<long>(left.count() / 1'000'000),
               static_cast<long>(left.count() % 1'000'000)};
  return select(0, &sockets, nullptr, nullptr, &wait) == 1;
}

bool IsToken(std::string_view text) {
  constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::ranges::all_of(text, [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || kMarks.find(c) != std::string_view::npos;
  });
}

// Of the header lines, with the tab that a value may hold.
bool HoldsControls(std::string_view text) {
  return std::ranges::any_of(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
}

// What a server on the web takes from a client, which is answered 400 otherwise: a request line of
// a method, a path of printable ASCII without its fragment, and the version; then headers, each a
// name and a value, one of them the Host; each line ended by CR LF and holding no other control.
bool IsSoundHead(std::string_view head) {
  head = head.substr(0, head.find("\r\n\r\n"));
  const std::string_view line = head.substr(0, head.find("\r\n"));
  const size_t methodEnd = line.find(' ');
  const size_t targetEnd = line.find(' ', methodEnd + 1);
  if (targetEnd == std::string_view::npos) return false;
  const std::string_view target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
  const bool printable = std::ranges::all_of(target, [](char c) { return c > ' ' && c < 0x7F; });
  if (!IsToken(line.substr(0, methodEnd)) || !target.starts_with('/') || !printable ||
      target.find('#') != std::string_view::npos || line.substr(targetEnd + 1) != "HTTP/1.1") {
    return false;
  }

  int hosts = 0;
  for (size_t start = line.size(); start < head.size();) {
    start += 2;
    const std::string_view header = head.substr(start, head.find("\r\n", start) - start);
    start += header.size();
    const size_t colon = header.find(':');
    if (colon == std::string_view::npos || !IsToken(header.substr(0, colon)) ||
        HoldsControls(header)) {
      return false;
    }
    if (_strnicmp(header.data(), "Host:", 5) == 0) ++hosts;
  }
  return hosts == 1;
}

}  // namespace

void Exchange::SendHead(int status, std::optional<size_t> contentLength,
                        std::string_view headers) const {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " Status\r\nConnection: close\r\n";
  if (contentLength) head += "Content-Length: " + std::to_string(*contentLength) + "\r\n";
  SendBytes(head.append(headers) + "\r\n");
  declaredLength_ = contentLength;
}

bool Exchange::Send(std::string_view bytes) const {
  bodySent_ += bytes.size();
  return SendBytes(bytes);
}

bool Exchange::SendBytes(std::string_view bytes) const {
  while (!bytes.empty()) {
    const int sent = send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

void Exchange::Reply(int status, std::string_view body) const {
  SendHead(status, body.size());
  Send(body);
}

void Exchange::Redirect(std::string_view location) const {
  SendHead(302, 0, "Location: " + std::string(location) + "\r\n");
}

bool Exchange::Trickle(std::string_view bytes, std::chrono::milliseconds pause) const {
  for (const char byte : bytes) {
    if (!Send({&byte, 1})) return false;
    std::this_thread::sleep_for(pause);
  }
  return true;
}

bool Exchange::AwaitHangUp(std::chrono::milliseconds bound) const {
  using std::chrono::steady_clock;
  for (const auto end = steady_clock::now() + bound;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(end - steady_clock::now());
    if (!AwaitReadable(socket_, left)) return false;
    char piece[4096];
    if (recv(socket_, piece, sizeof piece, 0) <= 0) return true;
  }
}

WebServer::WebServer() : listener_(NewSocket()), port_(Listen(listener_)) {
  acceptor_ = std::jthread([this](const std::stop_token& stop) {
    std::vector<Answering> answers;
    for (;;) {
      Socket client(accept(listener_.get(), nullptr, nullptr));
      if (stop.stop_requested() || client.get() == INVALID_SOCKET) return;
      Accept(std::move(client), answers);
    }
  });
}

// One last connection wakes the thread that accepts them. The handlers are waited for once the
// connections that they may be holding are cut.
WebServer::~WebServer() {
  acceptor_.request_stop();
  std::ignore = Connect(NewSocket(), port_);
  const std::lock_guard lock(mutex_);
  cut_ = true;
  for (const SOCKET client : open_) shutdown(client, SD_BOTH);
}

void WebServer::Accept(Socket client, std::vector<Answering>& answers) {
  std::function<void()> onConnection;
  {
    const std::lock_guard lock(mutex_);
    if (cut_) return;
    open_.insert(client.get());
    onConnection = onConnection_;
  }
  if (onConnection) onConnection();
  std::erase_if(answers, [](const Answering& answering) { return answering.over->load(); });
  Answering& answering = answers.emplace_back();
  answering.thread = std::jthread([this, client = std::move(client), over = answering.over] {
    Answer(client.get());
    {
      const std::lock_guard lock(mutex_);
      open_.erase(client.get());
    }
    *over = true;
  });
}

void WebServer::Route(const std::string& path, Handler handler) {
  const std::lock_guard lock(mutex_);
  routes_[path] = std::move(handler);
}

void WebServer::Serve(const std::string& path, std::string body) {
  Route(path, [body = std::move(body)](const Exchange& exchange) { exchange.Reply(200, body); });
}

void WebServer::OnConnection(std::function<void()> action) {
  const std::lock_guard lock(mutex_);
  onConnection_ = std::move(action);
}

std::wstring WebServer::Url(std::string_view path) const {
  return LoopbackUrl(L"http", port_, path);
}

std::wstring WebServer::SecureUrl(std::string_view path) {
  if (!securePort_) StartTlsFront();
  return Format(L"https://localhost:%u%s", securePort_, WidenBytes(path));
}

std::vector<std::string> WebServer::TakeRequests() {
  const std::lock_guard lock(mutex_);
  return std::exchange(requests_, {});
}

// Every answer says that the connection closes after it. Even so, a client may send its next
// request on the same connection as soon as it has read a whole answer: WinInet does when it
// answers a challenge. So the next request is awaited for a moment, unless the answer was cut.
void WebServer::Answer(SOCKET client) {
  constexpr std::chrono::seconds kNextRequestWait{2};
  for (std::string head; ReadHead(client, head); head.clear()) {
    const Exchange exchange(client, head);
    Dispatch(exchange);
    if (!exchange.IsWhole() || !AwaitReadable(client, kNextRequestWait)) return;
  }
}

bool WebServer::ReadHead(SOCKET client, std::string& head) {
  while (head.find("\r\n\r\n") == std::string::npos) {
    char piece[4096];
    const int size = recv(client, piece, sizeof piece, 0);
    if (size <= 0) return false;
    head.append(piece, static_cast<size_t>(size));
  }
  return true;
}

void WebServer::Dispatch(const Exchange& exchange) {
  const std::string& head = exchange.head();
  const size_t start = head.find(' ') + 1;
  const std::string path = head.substr(start, head.find(' ', start) - start);

  Handler handler = [](const Exchange& unknown) { unknown.Reply(404); };
  {
    const std::lock_guard lock(mutex_);
    requests_.push_back(path);
    if (!IsSoundHead(head)) {
      handler = [](const Exchange& unreadable) { unreadable.Reply(400); };
    } else if (const auto route = routes_.find(path); route != routes_.end()) {
      handler = route->second;
    }
  }
  handler(exchange);
}

// Wine starts a Linux program when it is given one.
void WebServer::StartTlsFront() {
  const Socket control = NewSocket();
  const std::wstring command = Format(L"python3 %s %s %u %u", QuoteArgument(L"" TLS_FRONT),
                                      QuoteArgument(L"" TLS_CERTIFICATE), port_, Listen(control));
  if (CreateProcessChecked(L"Z:\\usr\\bin\\python3", command)) {
    tlsFront_.reset(accept(control.get(), nullptr, nullptr));
    recv(tlsFront_.get(), reinterpret_cast<char*>(&securePort_), sizeof securePort_, MSG_WAITALL);
  }
  if (!securePort_) throw std::runtime_error("the HTTPS server did not start");
}

Socket ConnectToLoopback(uint16_t port) {
  Socket client = NewSocket();
  if (!Connect(client, port)) throw std::runtime_error("no connection to the port");
  return client;
}

// The system keeps one connection more than the backlog waiting to be accepted, and gives no
// answer to the next until one is. So one is made, and a few more are left trying.
FullPort::FullPort() : listener_(NewSocket()), port_(Listen(listener_, 0)) {
  constexpr int kTrying = 3;
  for (int queued = 0; queued <= kTrying; ++queued) {
    Socket& client = queued_.emplace_back(NewSocket());
    u_long doesNotBlock = queued > 0;
    ioctlsocket(client.get(), static_cast<long>(FIONBIO), &doesNotBlock);
    if (!Connect(client, port_) && queued == 0) throw std::runtime_error("the port takes nothing");
  }
}

std::wstring FullPort::Url(std::string_view path) const {
  return LoopbackUrl(L"http", port_, path);
}

SilentPort::SilentPort() : listener_(NewSocket()), port_(Listen(listener_)) {}

std::wstring SilentPort::Url(std::string_view path) const {
  return LoopbackUrl(L"http", port_, path);
}

std::wstring SilentPort::SecureUrl(std::string_view path) const {
  return LoopbackUrl(L"https", port_, path);
}

}  // namespace lumo::standin
