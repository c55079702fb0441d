// Measures the plug-in against its targets. Each time is the median of several, and is given as a
// ratio to another from the same run, so that the machine's own speed drops out.
#include <windows.h>

#include <psapi.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "installer/download_task.h"
#include "installer/remote_request.h"
#include "installer/ui/ui_toolkit.h"
#include "platform/files.h"
#include "tools/browser/page.h"
#include "tools/built_files.h"
#include "tools/runtime/layout.h"
#include "tools/server/web_server.h"

namespace lumo {
namespace {

constexpr size_t kMegabyte = 1 << 20;
constexpr size_t kRounds = 11;
constexpr wchar_t kTarget[] = L"C:\\download";

void Require(bool holds, const char* failure) {
  if (!holds) throw std::runtime_error(failure);
}

template <typename Work>
double SecondsFor(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

double PeakMegabytes() {
  PROCESS_MEMORY_COUNTERS memory{};
  Require(GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory), "No memory figures.");
  return static_cast<double>(memory.PeakWorkingSetSize) / kMegabyte;
}

// The stand-in program, padded to that many megabytes: a program, as far as the task's check reads.
class Installer {
 public:
  Installer(standin::WebServer& server, size_t megabytes)
      : program_(ReadFileBytes(BuiltFile(L"standin-program.exe")).value()),
        size_(megabytes * kMegabyte),
        path_("/setup-" + std::to_string(megabytes) + ".exe") {
    Require(program_.size() < size_, "The program is longer than the installer.");
    server.Route(path_, [this](const standin::Exchange& exchange) {
      const std::string padding(kMegabyte, kPadding);
      exchange.SendHead(200, size_);
      exchange.Send(program_);
      for (size_t sent = program_.size(); sent < size_; sent += padding.size()) {
        exchange.Send(std::string_view(padding).substr(0, size_ - sent));
      }
    });
    url_ = server.Url(path_);
  }

  const std::wstring& url() const { return url_; }
  const std::string& path() const { return path_; }

  // Whether the download holds every byte of it, and nothing more.
  bool IsIn(const wchar_t* path) const {
    const UniqueHandle file(
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    char piece[64 * 1024];  // small beside what is measured
    size_t at = 0;
    for (DWORD size = 0; ReadFile(file.get(), piece, sizeof piece, &size, nullptr) && size > 0;
         at += size) {
      for (size_t i = 0; i < size; ++i) {
        if (piece[i] != (at + i < program_.size() ? program_[at + i] : kPadding)) return false;
      }
    }
    return at == size_;
  }

 private:
  static constexpr char kPadding = 'x';

  const std::string program_;
  const size_t size_;
  const std::string path_;
  std::wstring url_;
};

// The pieces in which the plain loops below read. Each loop is timed with each of its sizes, and
// counts at its fastest. The WinInet loop reads in the task's own pieces, the most that the task
// reads at a time, and in small ones of 8,096 bytes; the socket loop in sizes of its own.
constexpr size_t kWinInetPieceSizes[] = {RemoteRequest::kReadCapacity, 8'096};
constexpr size_t kSocketPieceSizes[] = {64 * 1024, 256 * 1024, kMegabyte};

// The baseline: the best plain use of WinInet for the task's job, one request whose body goes
// straight into the file, read by InternetReadFile in pieces of the faster size. Against it, the
// ratio holds all that the task adds, and nothing of a loop slower than it need be.
void DownloadBare(const std::wstring& url, size_t pieceSize) {
  using InternetHandle = Owned<HINTERNET, InternetCloseHandle>;
  const InternetHandle session(
      InternetOpenW(L"", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  const InternetHandle http(
      InternetOpenUrlW(session.get(), url.c_str(), nullptr, 0, INTERNET_FLAG_NO_CACHE_WRITE, 0));
  const UniqueHandle file(CreateFileW(kTarget, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  std::vector<char> piece(pieceSize);
  DWORD size = 0;
  do {
    Require(InternetReadFile(http.get(), piece.data(), static_cast<DWORD>(piece.size()), &size) &&
                WriteAll(file.get(), {piece.data(), size}),
            "The bare download failed.");
  } while (size > 0);
}

// The head of the answer to a GET of that path, and what came with it of the body.
std::pair<std::string, std::string> AskForPath(const standin::Socket& client, uint16_t port,
                                               const std::string& path) {
  const std::string request =
      "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  Require(send(client.get(), request.data(), static_cast<int>(request.size()), 0) ==
              static_cast<int>(request.size()),
          "The socket loop could not ask.");
  std::string head;
  while (head.find("\r\n\r\n") == std::string::npos) {
    char piece[4096];
    const int size = recv(client.get(), piece, sizeof piece, 0);
    Require(size > 0, "The socket loop got no answer.");
    head.append(piece, static_cast<size_t>(size));
  }
  const size_t end = head.find("\r\n\r\n") + 4;
  return {head.substr(0, end), head.substr(end)};
}

// The limit of this machine: the same answer from the same server over the same plain HTTP, read
// from a socket straight into the file, with no HTTP library between.
void DownloadBySocket(uint16_t port, const std::string& path, size_t pieceSize) {
  const standin::Socket client = standin::ConnectToLoopback(port);
  const auto [head, start] = AskForPath(client, port, path);
  constexpr std::string_view kLength = "\r\nContent-Length: ";
  const size_t at = head.find(kLength);
  Require(head.starts_with("HTTP/1.1 200 ") && at != std::string::npos,
          "The socket loop's answer has no length.");
  // The server keeps the connection open for a moment after the answer, so the length ends it.
  size_t left = std::stoull(head.substr(at + kLength.size())) - start.size();
  const UniqueHandle file(CreateFileW(kTarget, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  Require(WriteAll(file.get(), start), "The socket loop could not write.");
  std::vector<char> piece(pieceSize);
  while (left > 0) {
    const int size =
        recv(client.get(), piece.data(), static_cast<int>(std::min(left, piece.size())), 0);
    Require(size > 0 && WriteAll(file.get(), {piece.data(), static_cast<size_t>(size)}),
            "The socket loop's download failed.");
    left -= static_cast<size_t>(size);
  }
}

// As an installer, with its progress dialog and its checks. It is not signed: the waiver spares the
// signature's check, which reads the whole file and is no part of downloading it.
void DownloadByTask(const std::wstring& url) {
  const DownloadRequest request(DownloadKind::kRuntime, url, L"Lumo 8");
  DownloadTask task(UIToolkit::getInstance().getDownloadListener(), request, kTarget);
  Require(task.download() == DownloadResult::kDownloaded, "The task's download failed.");
}

// What is timed: the task, and the plain loops that it is measured against.
enum class Loop { kTask, kBareWinInet, kSocket };

struct Way {
  Loop loop;
  std::function<void()> download;
};

// Each loop's median time, at its fastest piece size. Every download is checked for every byte, and
// the ways take turns, so that a slow moment of the machine falls on all of them alike.
std::map<Loop, double> FastestTimes(const Installer& installer, const std::vector<Way>& ways) {
  std::vector<std::vector<double>> times(ways.size());
  for (size_t round = 0; round < kRounds; ++round) {
    for (size_t way = 0; way < ways.size(); ++way) {
      DeleteFileW(kTarget);
      times[way].push_back(SecondsFor(ways[way].download));
      Require(installer.IsIn(kTarget), "A download lost bytes.");
    }
  }
  std::map<Loop, double> fastest;
  for (size_t way = 0; way < ways.size(); ++way) {
    const double median = Median(std::move(times[way]));
    double& best = fastest.try_emplace(ways[way].loop, median).first->second;
    best = std::min(best, median);
  }
  return fastest;
}

void MeasureDownload() {
  SetEnvironmentVariableW(L"TOOLKIT_ALLOW_UNSIGNED", L"1");
  standin::WebServer server;
  const Installer installer(server, 200);
  const Installer small(server, 1);
  DownloadByTask(small.url());  // loads the libraries
  const double peakBefore = PeakMegabytes();

  std::vector<Way> ways = {{Loop::kTask, [&] { DownloadByTask(installer.url()); }}};
  for (const size_t piece : kWinInetPieceSizes) {
    ways.push_back({Loop::kBareWinInet, [&, piece] { DownloadBare(installer.url(), piece); }});
  }
  for (const size_t piece : kSocketPieceSizes) {
    ways.push_back(
        {Loop::kSocket, [&, piece] { DownloadBySocket(server.Port(), installer.path(), piece); }});
  }
  std::map<Loop, double> fastest = FastestTimes(installer, ways);

  const double task = fastest[Loop::kTask];
  std::printf("200 MB through DownloadTask  %5.2f x a bare WinInet loop (%.2f s)   target 1.10\n",
              task / fastest[Loop::kBareWinInet], fastest[Loop::kBareWinInet]);
  std::printf("200 MB through DownloadTask  %5.2f x a plain socket loop (%.2f s)\n",
              task / fastest[Loop::kSocket], fastest[Loop::kSocket]);
  std::printf("  growth of the peak memory  %5.2f MB                               target 16\n",
              PeakMegabytes() - peakBefore);
}

double SecondsToList(browser::Page& page, int runtimes) {
  for (int update = 0; update < runtimes; ++update) {
    standin::WriteRuntimeKeys({.version = Format(L"1.8.0_%d", update), .home = L"C:\\lre"});
  }
  std::vector<double> times;
  while (times.size() < kRounds) {
    times.push_back(SecondsFor([&] {
      Require(page.Run("Deploy.rvms.length").text == std::to_string(runtimes), "A wrong list.");
    }));
  }
  return Median(times);
}

void MeasureRuntimeList() {
  browser::Browser browser;
  Require(browser.Load(BuiltFile(L"npdeployLumo1.dll")).empty(), "The plug-in did not load.");
  browser::Page page(browser);
  standin::LayFiles({.home = L"C:\\lre", .gxVersion = L"2.2.0"});

  const double few = SecondsToList(page, 100);
  std::printf("rvms with 1,000 runtimes     %5.2f x that with 100 (%.3f s)        target 12\n",
              SecondsToList(page, 1000) / few, few);
}

void MeasureSize() {
  const size_t size = ReadFileBytes(BuiltFile(L"npdeployLumo1.dll")).value().size();
  std::printf("the stripped DLL             %5.2f MiB                              target 1\n",
              static_cast<double>(size) / kMegabyte);
}

}  // namespace
}  // namespace lumo

int main() try {
  lumo::MeasureDownload();
  lumo::MeasureRuntimeList();
  lumo::MeasureSize();
  return EXIT_SUCCESS;
} catch (const std::exception& failure) {
  std::fprintf(stderr, "%s\n", failure.what());
  return EXIT_FAILURE;
}
