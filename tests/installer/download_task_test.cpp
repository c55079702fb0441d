#include "installer/download_task.h"

#include <gmock/gmock.h>
#include <wininet.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "platform/encoding.h"
#include "platform/files.h"
#include "tests/support/dialogs.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"
#include "tests/support/pretend.h"
#include "tools/built_files.h"
#include "tools/server/web_server.h"
#include "tools/signing/test_root.h"

namespace lumo {
namespace {

using enum DownloadResult;
using standin::Exchange;
using std::chrono::steady_clock;
using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr wchar_t kTarget[] = L"C:\\download";

// Writes down what it hears: "1:404" is an error of type 1 with the code 404.
class Listener final : public DownloadListener {
 public:
  using DownloadListener::CancelDownload;

  bool startDownload(const DownloadRequest&) override { return true; }
  void endDownload(const DownloadRequest&) override { heard += "end"; }
  void onProgress(const DownloadRequest&, uint32_t done, uint32_t total) override {
    progress = {done, total};
  }
  DWORD onError(const DownloadRequest&, DownloadError error, void*, DWORD code) override {
    const bool isChallenge = error == DownloadError::kInternet && code < INTERNET_ERROR_BASE;
    if (cancelsOnError) CancelDownload();
    heard += isChallenge
                 ? "login "
                 : std::to_string(static_cast<int>(error)) + ":" + std::to_string(code) + " ";
    return std::exchange(firstAnswer, laterAnswers);
  }

  std::string heard;
  std::pair<uint32_t, uint32_t> progress;
  DWORD firstAnswer = kResend;
  DWORD laterAnswers = kResend;
  bool cancelsOnError = false;  // as a user who presses Cancel while a question is before them
};

template <typename Function>
Function* Real(const char* module, const char* name) {
  return reinterpret_cast<Function*>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), name)));
}

// Time runs a hundred times as fast for the test program, in the clock and in the waits that it
// bounds, so that a minute passes in less than a second. WinInet's own time-outs run as before.
// A wait for a busy server passes at once, and the clock moves on by as much.
class FastClock {
 public:
  static constexpr uint64_t kPace = 100;

  static uint64_t Now() { return Real<decltype(GetTickCount64)>("kernel32", "GetTickCount64")(); }

  static ULONGLONG WINAPI Ticks() {
    static const uint64_t start = Now();
    return start + (Now() - start) * kPace + skipped;
  }

  // In seconds, since the last call.
  static std::vector<DWORD> TakeSkippedWaits() {
    const std::lock_guard lock(skipsLock);
    return std::exchange(skips, {});
  }

  // Each wait for a busy server is a minute at least. Others, such as those of the stand-in
  // server's threads, are waited for.
  static DWORD WINAPI Skip(HANDLE object, DWORD milliseconds) {
    if (milliseconds < 60'000 || milliseconds == INFINITE) {
      return WaitForSingleObjectEx(object, milliseconds, FALSE);
    }
    const std::lock_guard lock(skipsLock);
    skips.push_back(milliseconds / 1000);
    skipped += milliseconds;
    return WAIT_TIMEOUT;
  }

  static DWORD WINAPI Wait(DWORD count, const HANDLE* objects, BOOL all, DWORD milliseconds) {
    if (milliseconds != 0 && milliseconds != INFINITE) {
      milliseconds = std::max<DWORD>(1, milliseconds / kPace);
    }
    return Real<decltype(WaitForMultipleObjects)>("kernel32", "WaitForMultipleObjects")(
        count, objects, all, milliseconds);
  }

 private:
  static inline std::atomic<uint64_t> skipped = 0;
  static inline std::mutex skipsLock;
  static inline std::vector<DWORD> skips;
};

#define SWAP_CLOCK()                                     \
  SWAP_IMPORT(GetTickCount64, &FastClock::Ticks);        \
  SWAP_IMPORT(WaitForMultipleObjects, &FastClock::Wait); \
  SWAP_IMPORT(WaitForSingleObject, &FastClock::Skip)

class Download : public testing::Test {
 protected:
  // In seconds, before the listener is asked about a busy server.
  static inline const std::vector<DWORD> kBusyWaits = {61, 91, 121, 151, 181};

  DownloadResult Fetch(const std::wstring& url, DownloadKind kind = DownloadKind::kManifest) {
    listener_.heard.clear();
    return DownloadTask(listener_, {kind, url}, kTarget).download();
  }

  // Answers with these statuses in turn, and then with the last for ever.
  std::wstring Answering(const std::vector<int>& statuses) {
    server_.TakeRequests();
    server_.Route("/file", [statuses, next = std::make_shared<size_t>()](const Exchange& exchange) {
      exchange.Reply(statuses[std::min((*next)++, statuses.size() - 1)], "body");
    });
    return server_.Url("/file");
  }

  // The path of the first of this many redirects, each to the one before it and the last to the
  // path given.
  std::string Behind(int redirects, const std::string& path) {
    for (int hop = 1; hop <= redirects; ++hop) {
      const std::string next = hop == 1 ? path : "/via" + std::to_string(hop - 1);
      server_.Route("/via" + std::to_string(hop),
                    [next](const Exchange& exchange) { exchange.Redirect(next); });
    }
    return redirects == 0 ? path : "/via" + std::to_string(redirects);
  }

  // Each of 11 addresses challenges four times and then sends on to the next, and the last is busy,
  // so that the download starts over. Each answer comes that many milliseconds of the test's clock
  // after its request.
  std::wstring Hopping(uint64_t answerAfter) {
    constexpr int kHops = 11;
    auto asked = std::make_shared<std::array<std::atomic<int>, kHops>>();
    for (int hop = 0; hop < kHops; ++hop) {
      server_.Route("/hop" + std::to_string(hop), [=](const Exchange& exchange) {
        std::this_thread::sleep_for(std::chrono::milliseconds(answerAfter / FastClock::kPace));
        if (++(*asked)[hop] % 5 != 0) return exchange.Reply(401, "who?");
        if (hop + 1 < kHops) return exchange.Redirect("/hop" + std::to_string(hop + 1));
        exchange.Reply(503);
      });
    }
    server_.TakeRequests();
    return server_.Url("/hop0");
  }

  Listener listener_;
  standin::WebServer server_;
};

TEST(DownloadRequest, TakesItsAddressApart) {
  const DownloadRequest request(DownloadKind::kRuntime, L"https://host:8443/dir/setup.exe?x=1");
  EXPECT_EQ(request.getServer(), L"https://host");
  EXPECT_EQ(request.getPort(), 8443);
  EXPECT_EQ(request.getPath(), L"/dir/setup.exe?x=1");
  EXPECT_EQ(request.getFileName(), L"setup.exe?x=1");
  EXPECT_EQ(DownloadRequest(DownloadKind::kRuntime, L"http://host/a/b/").getFileName(), L"/b/");
  EXPECT_EQ(DownloadRequest(DownloadKind::kRuntime, L"http://host").getPath(), L"/");
}

TEST_F(Download, ReplacesTheFileOrAddsAPartialAnswerToIt) {
  const std::string body(30'000, 'x');  // all of it within what a manifest keeps
  server_.Route("/endless", [&](const Exchange& exchange) {
    EXPECT_THAT(exchange.head(), HasSubstr("User-Agent: deployHelper\r\n"));
    exchange.SendHead(200, std::nullopt);
    exchange.Send(body);
  });
  EXPECT_EQ(Fetch(server_.Url("/endless")), kDownloaded);
  EXPECT_EQ(ReadFileBytes(kTarget), body);
  EXPECT_EQ(listener_.progress, std::pair(30'000u, 15'000'000u));

  EXPECT_EQ(Fetch(Answering({200})), kDownloaded);
  EXPECT_EQ(Fetch(Answering({206})), kDownloaded);
  EXPECT_EQ(ReadFileBytes(kTarget), "bodybody");
}

TEST_F(Download, TakesNothingFromAServerThatIsNotTrusted) {
  server_.Serve("/file", "secret");
  EXPECT_EQ(Fetch(server_.SecureUrl("/file")), kFailed);
  EXPECT_EQ(ReadFileBytes(kTarget), "");
}

TEST_F(Download, GoesByTheAddressesOwnScheme) {
  server_.Serve("/file", "secret");
  server_.Serve("/file?from=https://elsewhere", "plain");
  TrustTestRoot();
  EXPECT_EQ(Fetch(L"HTTPS" + server_.SecureUrl("/file").substr(5)), kDownloaded);
  EXPECT_EQ(ReadFileBytes(kTarget), "secret");
  EXPECT_EQ(Fetch(server_.Url("/file?from=https://elsewhere")), kDownloaded);

  server_.TakeRequests();
  for (const std::wstring& url : {L"ftp" + server_.Url("/file").substr(4), server_.Url("/?file://"),
                                  std::wstring(L"file:///C:/windows/win.ini"), std::wstring()}) {
    EXPECT_EQ(Fetch(url), kFailed);
    EXPECT_EQ(listener_.heard, "3:0 end");
  }
  EXPECT_THAT(server_.TakeRequests(), SizeIs(0));
}

TEST_F(Download, ReportsEachRefusalAndBoundsItsRetries) {
  const struct {
    std::vector<int> statuses;
    DWORD firstAnswer;
    DownloadResult result;
    const char* heard;
    size_t requests;
  } kCases[] = {
      {{404}, 0, kNotFound, "1:404 3:0 end", 1},
      {{204}, 0, kFailed, "1:204 3:0 end", 1},
      {{500, 200}, 0, kFailed, "1:500 3:0 end", 1},
      {{500, 200}, IDYES, kDownloaded, "1:500 end", 2},
      {{401, 200}, 0, kDownloaded, "login end", 2},
      {{401, 200}, ERROR_CANCELLED, kFailed, "login 1:401 3:0 end", 1},
      {{407}, 0, kFailed, "login login login login 1:407 3:0 end", 5},
  };
  for (const auto& [statuses, firstAnswer, result, heard, requests] : kCases) {
    listener_.firstAnswer = firstAnswer;
    EXPECT_EQ(Fetch(Answering(statuses)), result) << heard;
    EXPECT_EQ(listener_.heard, heard);
    EXPECT_THAT(server_.TakeRequests(), SizeIs(requests)) << heard;
  }

  EXPECT_EQ(Fetch(Answering({200}), DownloadKind::kRuntime), kFailed);
  EXPECT_EQ(listener_.heard, "2:200 end");
}

// However the listener answers a challenge, a user who cancelled while it was shown sees no more.
TEST_F(Download, SendsNothingAfterACancelAtAChallenge) {
  listener_.cancelsOnError = true;
  for (const int status : {401, 407}) {
    for (const DWORD answer : {DownloadListener::kResend, DWORD{IDOK}}) {
      listener_.firstAnswer = answer;
      EXPECT_EQ(Fetch(Answering({status, 200}), DownloadKind::kRuntime), kCancelled) << status;
      EXPECT_EQ(listener_.heard, "login end") << status;
      EXPECT_THAT(server_.TakeRequests(), SizeIs(1)) << status;
    }
  }
}

// A send that fails after a challenge counts as one, and is not taken for the challenge's answer.
TEST_F(Download, CountsAFailedSendAfterAChallengeAsOne) {
  static int sends;
  sends = 0;
  SWAP_IMPORT(
      HttpSendRequestW,
      [](HINTERNET http, const wchar_t* headers, DWORD length, void* body, DWORD size) -> BOOL {
        if (sends++ == 0) {
          return Real<decltype(HttpSendRequestW)>("wininet", "HttpSendRequestW")(
              http, headers, length, body, size);
        }
        SetLastError(ERROR_INTERNET_CANNOT_CONNECT);
        return FALSE;
      });
  EXPECT_EQ(Fetch(Answering({401, 200}), DownloadKind::kRuntime), kFailed);
  EXPECT_EQ(listener_.heard, "login 0:12029 end");
  EXPECT_EQ(sends, 6);
}

TEST_F(Download, GivesUpOnASendAfterFiveAttempts) {
  static DWORD error;
  static int sends;
  SWAP_IMPORT(HttpSendRequestW, [](auto...) {
    ++sends;
    SetLastError(error);
    return FALSE;
  });
  const std::tuple<DWORD, int, const char*> kCases[] = {
      {ERROR_INTERNET_CANNOT_CONNECT, 5, "0:12029 end"},
      {ERROR_INTERNET_TIMEOUT, 5, "0:12002 0:12002 0:12002 0:12002 0:12002 end"},
      {ERROR_INTERNET_INVALID_CA, 1, "0:12045 end"},
  };
  for (const auto& [code, attempts, heard] : kCases) {
    error = code;
    sends = 0;
    listener_.firstAnswer = ERROR_CANCELLED;
    EXPECT_EQ(Fetch(server_.Url("/"), DownloadKind::kRuntime), kFailed);
    EXPECT_EQ(sends, attempts);
    EXPECT_EQ(listener_.heard, heard);
  }
}

// The waits pass on the clock too, and count for no request's time.
TEST_F(Download, WaitsLongerEachTimeForABusyServer) {
  SWAP_CLOCK();
  EXPECT_EQ(Fetch(Answering({503, 503, 200})), kDownloaded);
  EXPECT_THAT(FastClock::TakeSkippedWaits(), ElementsAre(61, 91));
  EXPECT_EQ(Fetch(Answering({503})), kFailed);
  EXPECT_EQ(FastClock::TakeSkippedWaits(), kBusyWaits);
  EXPECT_EQ(listener_.heard, "1:503 3:0 end");
}

// Nobody answers for a manifest's listener, whatever it says: a server that asks it again and again
// to start over is asked a few times more at most, and its busy waits come only once. Each start
// follows its redirects afresh, so that is the bound, besides the manifest's three minutes, which
// these fast answers leave unspent.
TEST_F(Download, StartsAManifestOverOnlyAFewTimes) {
  SWAP_IMPORT(WaitForSingleObject, &FastClock::Skip);
  listener_.firstAnswer = listener_.laterAnswers = DownloadListener::kStartOver;
  constexpr int kStartOvers = 5;
  const struct {
    int status;
    int redirects;
    size_t passes;
    std::vector<DWORD> waits;
  } kCases[] = {
      // The first pass and the start-overs: the one after them is refused.
      {500, 0, 1 + kStartOvers, {}},
      {500, 10, 1 + kStartOvers, {}},
      // The first pass and one after each wait, and then the start-overs.
      {503, 0, 1 + kBusyWaits.size() + kStartOvers, kBusyWaits},
      {503, 10, 1 + kBusyWaits.size() + kStartOvers, kBusyWaits},
  };
  for (const auto& [status, redirects, passes, expectedWaits] : kCases) {
    const std::string name = std::to_string(status) + " behind " + std::to_string(redirects);
    // Gives in after a hundred.
    std::vector<int> statuses(100, status);
    statuses.push_back(200);
    Answering(statuses);
    EXPECT_EQ(Fetch(server_.Url(Behind(redirects, "/file"))), kFailed) << name;
    EXPECT_THAT(server_.TakeRequests(), SizeIs(passes * (redirects + 1))) << name;
    EXPECT_EQ(FastClock::TakeSkippedWaits(), expectedWaits) << name;
    // The question after the waits and each start-over.
    std::string questions;
    for (int asked = 0; asked <= kStartOvers; ++asked) {
      questions += "1:" + std::to_string(status) + " ";
    }
    EXPECT_EQ(listener_.heard, questions + "3:0 end") << name;
  }
  // An installer's listener speaks for the user, who sees the download and may cancel it.
  EXPECT_EQ(Fetch(Answering({500, 500, 500, 500, 500, 500, 500, 200}), DownloadKind::kRuntime),
            kFailed);  // not a program
  EXPECT_THAT(server_.TakeRequests(), SizeIs(8));
}

// Each pass after a wait follows its redirects afresh, however many lead to the busy server: it
// gets its five waits and the listener its question, and an installer's user may start over.
TEST_F(Download, WaitsForABusyServerBehindRedirects) {
  SWAP_IMPORT(WaitForSingleObject, &FastClock::Skip);
  std::vector<DWORD> twice = kBusyWaits;
  twice.insert(twice.end(), kBusyWaits.begin(), kBusyWaits.end());
  const struct {
    DownloadKind kind;
    size_t passes;
    std::vector<DWORD> waits;
    std::string heard;
  } kCases[] = {
      // Five waits, the question, five waits more and the question again.
      {DownloadKind::kRuntime, 12, twice, "1:503 1:503 end"},
      // A manifest gets its waits once: after the start-over, the question comes at once.
      {DownloadKind::kManifest, 7, kBusyWaits, "1:503 1:503 3:0 end"},
  };
  Answering({503});  // at /file
  for (int redirects = 1; redirects <= 3; ++redirects) {
    for (const auto& [kind, passes, expectedWaits, heard] : kCases) {
      const std::string name =
          std::to_string(redirects) + " redirects, kind " + std::to_string(static_cast<int>(kind));
      listener_.firstAnswer = DownloadListener::kStartOver;
      listener_.laterAnswers = DownloadListener::kResend;
      server_.TakeRequests();
      EXPECT_EQ(Fetch(server_.Url(Behind(redirects, "/file")), kind), kFailed) << name;
      EXPECT_THAT(server_.TakeRequests(), SizeIs(passes * (redirects + 1))) << name;
      EXPECT_EQ(FastClock::TakeSkippedWaits(), expectedWaits) << name;
      EXPECT_EQ(listener_.heard, heard) << name;
    }
  }
}

TEST_F(Download, ACancelEndsTheWaitForABusyServer) {
  server_.Route("/busy", [&](const Exchange& exchange) {
    listener_.CancelDownload();
    exchange.Reply(503);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Fetch(server_.Url("/busy")), kCancelled);
  // The wait would have been 61 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  EXPECT_THAT(server_.TakeRequests(), SizeIs(1));
}

// The user who pressed Cancel waits for the end, and is asked nothing more.
TEST_F(Download, PutsNoRefusalToTheUserOnceCancelled) {
  for (const int status : {404, 500, 407}) {
    server_.Route("/refused", [&](const Exchange& exchange) {
      listener_.CancelDownload();
      exchange.Reply(status);
    });
    EXPECT_EQ(Fetch(server_.Url("/refused"), DownloadKind::kRuntime), kCancelled) << status;
    EXPECT_EQ(listener_.heard, "end") << status;
    EXPECT_THAT(server_.TakeRequests(), SizeIs(1)) << status;
  }
}

TEST_F(Download, GivesUpOnAServerThatStopsTalking) {
  SWAP_IMPORT(InternetSetOptionW, QuickTimeOuts(1000));
  // A send that times out is reported as WinInet sees it: as a time-out, or as a broken connection.
  const struct {
    bool sendsPart;
    bool cancels;
    DownloadResult result;
    size_t requests;
  } kCases[] = {
      {true, false, kFailed, 1},
      {true, true, kCancelled, 1},
      {false, false, kFailed, 5},
      {false, true, kCancelled, 1},
  };
  for (const auto& [sendsPart, cancels, result, requests] : kCases) {
    std::string heard;
    // Once cancelled, the user hears nothing more of the download.
    for (size_t send = 0; !sendsPart && !cancels && send < requests; ++send)
      heard += "0:120\\d\\d ";
    heard += "end";
    std::atomic<size_t> hangUps = 0;
    std::vector<std::string> asked;
    {
      standin::WebServer server;
      server.Route("/stall", [&](const Exchange& exchange) {
        if (sendsPart) {
          exchange.SendHead(200, 100'000);
          exchange.Send("part");
        }
        if (cancels) listener_.CancelDownload();
        // Long after the client's time-out, and long before the test's.
        if (exchange.AwaitHangUp(20s)) ++hangUps;
      });
      EXPECT_EQ(Fetch(server.Url("/stall"), DownloadKind::kRuntime), result) << heard;
      EXPECT_THAT(listener_.heard, testing::MatchesRegex(heard));
      asked = server.TakeRequests();
    }
    EXPECT_THAT(asked, SizeIs(requests)) << heard;
    EXPECT_EQ(hangUps, asked.size()) << heard;
  }
  // On every handle, since not every WinInet passes them on from one to the next.
  std::map<std::pair<DWORD, DWORD>, DWORD> timeOuts;
  for (const DWORD handle : {INTERNET_HANDLE_TYPE_INTERNET, INTERNET_HANDLE_TYPE_CONNECT_HTTP,
                             INTERNET_HANDLE_TYPE_HTTP_REQUEST}) {
    for (const DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                               INTERNET_OPTION_RECEIVE_TIMEOUT}) {
      timeOuts[{handle, option}] = 30'000;
    }
  }
  EXPECT_EQ(TakeTimeOuts(), timeOuts);
}

TEST_F(Download, FollowsRedirectsOnlySoFarAndOnlyToTheWeb) {
  TrustTestRoot();
  server_.Serve("/file", "body");
  // Each step of the way names the next one by its path alone.
  const std::string chain = Behind(10, "/file");
  // Gives up itself after 100 rounds.
  server_.Route("/loop", [rounds = std::make_shared<int>()](const Exchange& exchange) {
    if (++*rounds < 100) return exchange.Redirect("/loop");
    exchange.Reply(200, "body");
  });
  const std::string plainFile = ToNarrow(server_.Url("/file"), Encoding::kUtf8);
  for (const auto& [path, location] : std::initializer_list<std::pair<std::string, std::string>>{
           {"/to-plain", plainFile},
           {"/to-disk", "file:///C:/windows/win.ini"},
           {"/to-ftp", "ftp://127.0.0.1/file"}}) {
    server_.Route(path, [location](const Exchange& exchange) { exchange.Redirect(location); });
  }

  const struct {
    std::wstring url;
    DownloadResult result;
    size_t requests;
  } kCases[] = {
      {server_.Url(chain), kDownloaded, 11},        {server_.Url("/loop"), kFailed, 11},
      {server_.SecureUrl("/via2"), kDownloaded, 3}, {server_.SecureUrl("/to-plain"), kFailed, 1},
      {server_.Url("/to-disk"), kFailed, 1},        {server_.Url("/to-ftp"), kFailed, 1},
  };
  for (const auto& [url, result, requests] : kCases) {
    server_.TakeRequests();
    EXPECT_EQ(Fetch(url), result) << ToNarrow(url, Encoding::kUtf8);
    EXPECT_THAT(server_.TakeRequests(), SizeIs(requests)) << ToNarrow(url, Encoding::kUtf8);
  }
}

// A manifest has no dialog to cancel it, and only its start is ever read.
TEST_F(Download, TakesNoMoreOfAManifestThanItsSelectionReads) {
  server_.Route("/endless", [](const Exchange& exchange) {
    exchange.SendHead(200, std::nullopt);
    const std::string piece(64 * 1024, 'x');
    for (int sent = 0; sent < 1024 && exchange.Send(piece); ++sent) {
    }
  });
  EXPECT_EQ(Fetch(server_.Url("/endless")), kDownloaded);
  const auto kept = ReadFileBytes(kTarget);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 2 * 16385u);  // in text mode, a line's end may take two bytes

  // An installer is read to its end, as long as it may be.
  EXPECT_EQ(Fetch(server_.Url("/endless"), DownloadKind::kRuntime), kFailed);  // not a program
  EXPECT_EQ(ReadFileBytes(kTarget).value_or("").size(), 1024 * 64 * 1024u);
}

// A body of many reads, each taken while the next is read, lands whole and in order, however the
// server cuts it up.
TEST_F(Download, WritesALongBodyInTheOrderItCame) {
  std::string body(5 * RemoteRequest::kReadCapacity + 3, '\0');
  for (size_t at = 0; at < body.size(); ++at) body[at] = static_cast<char>(at * 7 % 251);
  server_.Route("/long", [&](const Exchange& exchange) {
    exchange.SendHead(200, body.size());
    for (size_t at = 0, cut = 1; at < body.size(); at += cut, cut = cut * 3 % 200'003) {
      if (!exchange.Send(std::string_view(body).substr(at, cut))) return;
    }
  });
  // Not a program, and so failed; but the file is left as it was fetched.
  EXPECT_EQ(Fetch(server_.Url("/long"), DownloadKind::kRuntime), kFailed);
  EXPECT_EQ(ReadFileBytes(kTarget).value_or(""), body);
  EXPECT_EQ(listener_.progress,
            std::pair(static_cast<uint32_t>(body.size()), static_cast<uint32_t>(body.size())));
}

TEST_F(Download, FailsUnlessEveryByteArrivesAndIsWritten) {
  server_.Route("/cut", [](const Exchange& exchange) {
    exchange.SendHead(200, 10);
    exchange.Send("short");
  });
  EXPECT_EQ(Fetch(server_.Url("/cut")), kFailed);
  // Short by 4 GB: a 32-bit length would read as 4, or not at all.
  server_.Route("/lying", [](const Exchange& exchange) {
    exchange.SendHead(200, (size_t{1} << 32) + 4);
    exchange.Send("body");
  });
  EXPECT_EQ(Fetch(server_.Url("/lying")), kFailed);

  const std::wstring url = Answering({200});
  SWAP_IMPORT(WriteFile, [](HANDLE, const void*, DWORD, DWORD* written, OVERLAPPED*) {
    *written = 1;
    return TRUE;
  });
  EXPECT_EQ(Fetch(url), kFailed);
}

// Ways for a server to hold a download: each calls `held` once it holds the one that it serves.
// A port that never accepts gives no sign of a connection, so there the send is what is seen.
class Hold {
 public:
  enum Way { kTrickling, kSilent, kSilentOverTls, kNeverAccepting };
  static constexpr const char* kNames[] = {"trickling", "silent", "silent over TLS",
                                           "never accepting"};

  Hold(Way way, std::function<void()> held) : way_(way), held_(std::move(held)) {
    server_->Route("/trickle", [this](const Exchange& exchange) {
      exchange.SendHead(200, 100'000);
      exchange.Trickle("MZ", 20ms);
      held_();
      exchange.Trickle(std::string(100'000, 'x'), 20ms);
    });
    server_->Route("/silent", [this](const Exchange& exchange) {
      held_();
      exchange.AwaitHangUp(3600s);
    });
    // It knows no TLS, and waits for the end of a request that never comes.
    server_->OnConnection([this] {
      if (++connections_ == 1 && way_ == kSilentOverTls) held_();
    });
    sending_ = this;
  }
  ~Hold() { sending_ = nullptr; }

  std::wstring Url() const {
    switch (way_) {
      case kTrickling:
        return server_->Url("/trickle");
      case kSilent:
        return server_->Url("/silent");
      case kSilentOverTls:
        return L"https" + server_->Url("/secure").substr(4);
      case kNeverAccepting:
        return port_.Url("/");
    }
    return {};
  }

  // Once the server has ended, and with it every connection.
  size_t Connections() {
    server_.reset();
    return connections_;
  }

  // To be swapped in for HttpSendRequestW.
  static BOOL WINAPI Send(HINTERNET http, const wchar_t* headers, DWORD length, void* body,
                          DWORD size) {
    if (sending_ && sending_->way_ == kNeverAccepting) sending_->held_();
    return Real<decltype(HttpSendRequestW)>("wininet", "HttpSendRequestW")(http, headers, length,
                                                                           body, size);
  }

 private:
  static inline Hold* sending_ = nullptr;

  const Way way_;
  const std::function<void()> held_;
  std::atomic<size_t> connections_ = 0;
  standin::FullPort port_;
  std::optional<standin::WebServer> server_{std::in_place};
};

// Nobody can cancel a manifest, so the server has three minutes of its time in all.
constexpr uint64_t kManifestWait = 180'000;

TEST_F(Download, GivesAManifestThreeMinutesWhateverTheServerDoes) {
  SWAP_CLOCK();
  for (const Hold::Way way :
       {Hold::kTrickling, Hold::kSilent, Hold::kSilentOverTls, Hold::kNeverAccepting}) {
    Hold hold(way, [] {});
    const uint64_t start = FastClock::Ticks();
    EXPECT_EQ(Fetch(hold.Url()), kFailed) << Hold::kNames[way];
    const uint64_t took = FastClock::Ticks() - start;
    EXPECT_GE(took, kManifestWait) << Hold::kNames[way];
    EXPECT_LT(took, kManifestWait + 30'000) << Hold::kNames[way];
    EXPECT_EQ(listener_.heard, "3:0 end") << Hold::kNames[way];
  }
}

// However slowly each answer comes, the server keeps the download for three minutes of its own time
// at most, over all its requests.
TEST_F(Download, BoundsAManifestOverAllItsRequests) {
  SWAP_CLOCK();
  constexpr uint64_t kAnswerAfter = 10'000;
  const uint64_t start = FastClock::Ticks();
  EXPECT_EQ(Fetch(Hopping(kAnswerAfter)), kFailed);
  EXPECT_LT(FastClock::Ticks() - start, kManifestWait + kAnswerAfter);
  // The time is spent by the fourth address.
  EXPECT_THAT(server_.TakeRequests(), SizeIs(testing::Le(kManifestWait / kAnswerAfter + 1)));
  EXPECT_THAT(FastClock::TakeSkippedWaits(), IsEmpty());
  EXPECT_THAT(listener_.heard, testing::EndsWith("3:0 end"));
}

// A request that is let go of keeps its thread until WinInet returns, which it never does while a
// peer holds back its side of the handshake. However many downloads meet one, only a few threads
// stay behind, and they end with the connections.
TEST_F(Download, LeavesOnlyAFewRequestsBehindWhateverTheServerDoes) {
  // The threads and handles while the downloads' requests are held, until the port closes.
  const auto meetSilence = [&](int downloads) {
    const standin::SilentPort silent;
    SWAP_CLOCK();
    for (int download = 0; download < downloads; ++download) {
      EXPECT_EQ(Fetch(silent.SecureUrl("/manifest")), kFailed);
    }
    return std::pair(CountThreads(), CountHandles());
  };
  const int threads = CountThreads();
  // What the first secure request sets up stays for the process.
  meetSilence(1);
  WaitUntil([&] { return CountThreads() == threads; });
  const int handles = CountHandles();

  const auto [held, open] = meetSilence(RemoteRequest::kMaxRequestThreads + 2);
  EXPECT_EQ(held, threads + RemoteRequest::kMaxRequestThreads);
  EXPECT_LE(open, handles + RemoteRequest::kMaxRequestThreads * 8);
  WaitUntil([&] { return CountThreads() == threads; });
  EXPECT_LE(CountHandles(), handles + 2);
  EXPECT_EQ(Fetch(Answering({200})), kDownloaded);
}

// Nobody presses Cancel with a time in mind, and the server may hold the download in any way.
// Meanwhile a second install waits for its turn on the same listener. Both ends come soon after the
// cancel, and the server hears nothing more.
TEST_F(Download, EndsSoonAfterACancelWhateverTheServerDoes) {
  server_.Serve("/next", "next");
  SWAP_IMPORT(HttpSendRequestW, &Hold::Send);
  for (const Hold::Way way :
       {Hold::kTrickling, Hold::kSilent, Hold::kSilentOverTls, Hold::kNeverAccepting}) {
    const char* name = Hold::kNames[way];
    std::promise<steady_clock::time_point> cancel;
    const std::shared_future cancelled = cancel.get_future().share();
    std::atomic_flag once;
    Hold hold(way, [&] {
      if (once.test_and_set()) return;
      listener_.CancelDownload();
      cancel.set_value(steady_clock::now());
    });
    auto next = std::async(std::launch::async, [&] {
      cancelled.wait();
      const DownloadResult result =
          DownloadTask(listener_, {DownloadKind::kManifest, server_.Url("/next")}, L"C:\\next")
              .download();
      return std::pair(result, steady_clock::now());
    });

    listener_.heard.clear();
    EXPECT_EQ(DownloadTask(listener_, {DownloadKind::kRuntime, hold.Url()}, kTarget).download(),
              kCancelled)
        << name;
    const auto [nextResult, nextEnded] = next.get();
    EXPECT_EQ(nextResult, kDownloaded) << name;
    EXPECT_EQ(listener_.heard, "endend") << name;
    EXPECT_LT(nextEnded - cancelled.get(), 2s) << name;
    EXPECT_EQ(hold.Connections(), way == Hold::kNeverAccepting ? 0u : 1u) << name;
  }
}

TEST_F(Download, TakesALengthOnlyWhenItIsOneNumber) {
  const std::string zeros(3000, '0');
  const struct {
    std::string headers;
    std::string body;
    DownloadResult result;
  } kCases[] = {
      {"Content-Length: " + zeros + "10\r\n", "0123456789", kDownloaded},
      {"Content-Length: " + zeros + "100\r\n", "0123456789", kFailed},
      {"Content-Length: 10\r\nContent-Length: 010\r\n", "0123456789", kDownloaded},
      {"Content-Length: 5\r\nContent-Length: 10\r\n", "0123456789", kFailed},
      {"Content-Length: 5, 10\r\n", "0123456789", kFailed},
      {"Content-Length: 0x5\r\n", "01234", kFailed},
      {"Content-Length: -18446744073709551611\r\n", "01234", kFailed},
      // A chunked answer goes by its chunks, whatever length it claims beside them.
      {"Transfer-Encoding: chunked\r\nContent-Length: 3\r\n",
       "5\r\n01234\r\n5\r\n56789\r\n0\r\n\r\n", kDownloaded},
      {"Transfer-Encoding: chunked\r\nContent-Length: x\r\n", "a\r\n0123456789\r\n0\r\n\r\n",
       kDownloaded},
      // WinInet would leave the chunks' own lines in the file.
      {"Transfer-Encoding: gzip, chunked\r\n", "a\r\n0123456789\r\n0\r\n\r\n", kFailed},
  };
  for (const auto& [headers, body, result] : kCases) {
    const std::string shown = headers.substr(0, 60);
    server_.Route("/file", [&](const Exchange& exchange) {
      exchange.SendHead(200, std::nullopt, headers);
      exchange.Send(body);
    });
    EXPECT_EQ(Fetch(server_.Url("/file")), result) << shown;
    if (result == kDownloaded) {
      EXPECT_EQ(ReadFileBytes(kTarget), "0123456789") << shown;
    }
  }
}

// A server that sends more than it declared, and keeps the connection open, is left there.
TEST_F(Download, KeepsOnlyTheDeclaredBytes) {
  for (const DownloadKind kind : {DownloadKind::kManifest, DownloadKind::kRuntime}) {
    std::promise<void> release;
    std::atomic<bool> held = false;
    standin::WebServer server;
    server.Route("/longer", [&](const Exchange& exchange) {
      held = true;
      // In one piece, which WinInet takes whole into its buffer.
      exchange.Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n0123456789");
      held = release.get_future().wait_for(20s) == std::future_status::ready;
    });
    Fetch(server.Url("/longer"), kind);
    EXPECT_TRUE(held);
    release.set_value();
    EXPECT_EQ(ReadFileBytes(kTarget), "0123");
  }
}

TEST_F(Download, FollowsNoRedirectToNonsense) {
  server_.Serve("/file", "body");
  const std::string port = std::to_string(server_.Port());
  const std::string locations[] = {
      "",
      "   ",
      "\t",
      "/file\rX-Injected: 1",
      "/fi\x01le",
      "/file\x7f",
      // WinInet keeps only the low 16 bits of a port: this one would reach the server.
      "http://127.0.0.1:" + std::to_string(server_.Port() + 65536) + "/file",
      "http://127.0.0.1:0/file",
      "http://127.0.0.1:/file",
      "http://127.0.0.1:-1/file",
      "http:///file",
      "http://:" + port + "/file",
  };
  std::string location;
  server_.Route("/away", [&](const Exchange& exchange) { exchange.Redirect(location); });
  for (const std::string& nonsense : locations) {
    location = nonsense;
    server_.TakeRequests();
    EXPECT_EQ(Fetch(server_.Url("/away")), kFailed) << nonsense;
    EXPECT_EQ(listener_.heard, "3:0 end") << nonsense;
    EXPECT_THAT(server_.TakeRequests(), ElementsAre("/away")) << nonsense;
  }

  // What is sent of an odd address that makes sense.
  const std::pair<std::string, std::string> kSensible[] = {
      {"/file#part", "/file"},
      {"  /caf\xc3\xa9 au lait?x=\xe9  ", "/caf%C3%A9%20au%20lait?x=%E9"},
      {"http://127.0.0.1:" + port + "/100%25", "/100%25"},
  };
  for (const auto& [sensible, path] : kSensible) {
    location = sensible;
    server_.TakeRequests();
    Fetch(server_.Url("/away"));
    EXPECT_THAT(server_.TakeRequests(), ElementsAre("/away", path)) << sensible;
  }
}

// An installer's address comes from the manifest, which is the server's to write: it is held to the
// rules of a redirect's.
TEST_F(Download, AsksForNoAddressThatARedirectCouldNotLeadTo) {
  server_.Serve("/file", "body");
  const std::wstring port = std::to_wstring(server_.Port());
  const std::wstring kNonsense[] = {
      server_.Url("/file\rX-Injected: 1"),
      server_.Url("/file\nX-Injected: 1"),
      server_.Url("/fi\x01le"),
      server_.Url("/file\x7f"),
      L"http://127.0.0.1:" + std::to_wstring(server_.Port() + 65536) + L"/file",
      L"http://127.0.0.1:0/file",
      L"http://:" + port + L"/file",
  };
  for (const std::wstring& nonsense : kNonsense) {
    server_.TakeRequests();
    EXPECT_EQ(Fetch(nonsense, DownloadKind::kRuntime), kFailed)
        << ToNarrow(nonsense, Encoding::kUtf8);
    EXPECT_EQ(listener_.heard, "end") << ToNarrow(nonsense, Encoding::kUtf8);
    EXPECT_THAT(server_.TakeRequests(), SizeIs(0)) << ToNarrow(nonsense, Encoding::kUtf8);
  }

  server_.TakeRequests();
  EXPECT_EQ(Fetch(server_.Url("/file#part")), kDownloaded);
  EXPECT_THAT(server_.TakeRequests(), ElementsAre("/file"));
}

// The user decides on what the warning shows.
TEST_F(Download, TheWarningNamesTheAddressThatTheInstallerCameFrom) {
  TrustTestRoot();
  server_.Serve("/setup.exe", ReadFileBytes(BuiltFile(L"installer-other.exe")).value());
  const std::string secure = ToNarrow(server_.SecureUrl("/setup.exe"), Encoding::kUtf8);
  server_.Route("/start", [&](const Exchange& exchange) { exchange.Redirect(secure); });
  DialogUser user({{L"Security Warning", IDCANCEL}});
  EXPECT_EQ(Fetch(server_.Url("/start"), DownloadKind::kRuntime), kFailed);
  const auto seen = user.TakeSeen();
  ASSERT_THAT(seen, SizeIs(1));
  EXPECT_THAT(seen[0], HasSubstr(L" | From: | https://localhost | "));
}

}  // namespace
}  // namespace lumo
