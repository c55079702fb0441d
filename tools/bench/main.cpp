// Measures the plug-in against its targets. Each time is the median of several, and is given as a
// ratio to another from the same run, so that the machine's own speed drops out.
#include <windows.h>

#include <psapi.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "installer/download_task.h"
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

void DownloadBare(const std::wstring& url) {
  using InternetHandle = Owned<HINTERNET, InternetCloseHandle>;
  const InternetHandle session(
      InternetOpenW(L"", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  const InternetHandle http(
      InternetOpenUrlW(session.get(), url.c_str(), nullptr, 0, INTERNET_FLAG_NO_CACHE_WRITE, 0));
  const UniqueHandle file(CreateFileW(kTarget, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  char piece[8096];  // as the task's
  DWORD size = 0;
  do {
    Require(InternetReadFile(http.get(), piece, sizeof piece, &size) &&
                WriteAll(file.get(), {piece, size}),
            "The bare download failed.");
  } while (size > 0);
}

// As an installer, with its progress dialog and its checks. It is not signed: the waiver spares the
// signature's check, which reads the whole file and is no part of downloading it.
void DownloadByTask(const std::wstring& url) {
  const DownloadRequest request(DownloadKind::kRuntime, url, L"Lumo 8");
  DownloadTask task(UIToolkit::getInstance().getDownloadListener(), request, kTarget);
  Require(task.download() == DownloadResult::kDownloaded, "The task's download failed.");
}

void MeasureDownload() {
  SetEnvironmentVariableW(L"TOOLKIT_ALLOW_UNSIGNED", L"1");
  standin::WebServer server;
  const Installer installer(server, 200);
  const Installer small(server, 1);
  DownloadByTask(small.url());  // loads the libraries
  const double peakBefore = PeakMegabytes();

  const auto time = [&](auto download) {
    DeleteFileW(kTarget);
    const double seconds = SecondsFor([&] { download(installer.url()); });
    Require(installer.IsIn(kTarget), "A download lost bytes.");
    return seconds;
  };
  std::vector<double> task;
  std::vector<double> bare;
  while (task.size() < kRounds) {
    task.push_back(time(DownloadByTask));
    bare.push_back(time(DownloadBare));
  }
  std::printf("200 MB through DownloadTask  %5.2f x a bare WinInet loop (%.2f s)   target 1.10\n",
              Median(task) / Median(bare), Median(bare));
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
