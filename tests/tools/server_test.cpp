// The download tests are only as good as the stand-in server's checks: it reads a request no more
// kindly than a server on the web would.
#include "tools/server/web_server.h"

#include <gmock/gmock.h>

#include <string>

namespace lumo {
namespace {

// The status line of the answer to a request of these bytes.
std::string Ask(const standin::WebServer& server, const std::string& head) {
  const standin::Socket client = standin::ConnectToLoopback(server.Port());
  send(client.get(), head.data(), static_cast<int>(head.size()), 0);
  std::string answer;
  char piece[4096];
  for (int size; answer.find("\r\n") == std::string::npos &&
                 (size = recv(client.get(), piece, sizeof piece, 0)) > 0;) {
    answer.append(piece, static_cast<size_t>(size));
  }
  return answer.substr(0, answer.find("\r\n"));
}

TEST(WebServer, AnswersOnlyARequestThatAServerOnTheWebCouldRead) {
  standin::WebServer server;
  server.Serve("/file", "body");
  const struct {
    std::string head;
    const char* status;
  } kCases[] = {
      {"GET /file HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\t\r\n\r\n", "200"},
      {"GET /file HTTP/1.1\r\nhost: 127.0.0.1\r\n\r\n", "200"},
      {"GET /file HTTP/1.1\r\n\r\n", "400"},
      {"GET /file HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", "400"},
      {"GET /file\rX-Injected: 1 HTTP/1.1\r\nHost: a\r\n\r\n", "400"},
      {"GET /file HTTP/1.1\r\nHost: a\r\nX-Injected\r\n\r\n", "400"},
      {"GET /file HTTP/1.1\r\nHost: a\nX-Injected: 1\r\n\r\n", "400"},
      {"GET /file HTTP/1.1\r\nHo st: a\r\n\r\n", "400"},
      {"GET /file#part HTTP/1.1\r\nHost: a\r\n\r\n", "400"},
      {"GET /fi\x01le HTTP/1.1\r\nHost: a\r\n\r\n", "400"},
      {"GET /caf\xc3\xa9 HTTP/1.1\r\nHost: a\r\n\r\n", "400"},
      {"GET /file HTTP/1.1 \r\nHost: a\r\n\r\n", "400"},
      {"GET file HTTP/1.1\r\nHost: a\r\n\r\n", "400"},
      {"GET /file\r\nHost: a\r\n\r\n", "400"},
  };
  for (const auto& [head, status] : kCases) {
    EXPECT_EQ(Ask(server, head), std::string("HTTP/1.1 ") + status + " Status") << head;
  }
  EXPECT_THAT(server.TakeRequests(), testing::SizeIs(std::size(kCases)));
}

}  // namespace
}  // namespace lumo
