#include <gmock/gmock.h>

#include <process.h>
#include <wintrust.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/registry_names.h"
#include "installer/install_registry.h"
#include "installer/remote_request.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "tests/support/dialogs.h"
#include "tests/support/heap_blocks.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"
#include "tests/support/page_test.h"
#include "tests/support/pretend.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"
#include "tools/server/web_server.h"
#include "tools/signing/test_root.h"

namespace lumo {
namespace {

using standin::Exchange;
using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// Once open, it lets every thread through that waits at it. Not a std::latch: without a futex, as
// under this compiler, the C++ runtime reads the count outside its lock, and a wait may sleep
// through the count down that ends it, for ever.
class Gate {
 public:
  void Open() const { SetEvent(event_.get()); }
  void Wait() const { WaitForSingleObject(event_.get(), INFINITE); }

 private:
  const UniqueHandle event_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

constexpr char kRecorder[] = R"(
  var heard = [];
  function hear(status) { heard.push(status); }
  function finished() { return heard.filter(function (s) { return s !== 10001; }).length; })";

// Watches the threads that a library starts while this lives.
class LibraryThreads {
 public:
  explicit LibraryThreads(HMODULE library)
      : start_(library, "_beginthreadex", Start), end_(library, "FreeLibraryAndExitThread", End) {
    running_ = most_ = 0;
    started_.clear();
  }

  // The most that ran at once.
  int most() const { return most_; }
  int running() const { return running_; }

  bool allEnded() const {
    const std::lock_guard lock(mutex_);
    return std::ranges::all_of(started_, [](const UniqueHandle& thread) {
      return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0;
    });
  }

  void AwaitEnd() const {
    WaitUntil([this] { return allEnded(); });
  }

 private:
  using Body = unsigned(WINAPI*)(void*);

  static uintptr_t Start(void* security, unsigned stack, Body body, void* argument, unsigned flags,
                         unsigned* id) {
    const int now = ++running_;
    for (int most = most_; now > most && !most_.compare_exchange_weak(most, now);) {
    }
    const uintptr_t thread = _beginthreadex(security, stack, body, argument, flags, id);
    if (!thread) {
      --running_;
      return thread;
    }
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(thread), GetCurrentProcess(),
                    &copy, SYNCHRONIZE, FALSE, 0);
    const std::lock_guard lock(mutex_);
    // Those that have ended are let go of, so that a test may count the handles that are left.
    std::erase_if(started_, [](const UniqueHandle& started) {
      return WaitForSingleObject(started.get(), 0) == WAIT_OBJECT_0;
    });
    started_.emplace_back(copy);
    return thread;
  }

  // The last call that a thread makes in the library's code.
  [[noreturn]] static void End(HMODULE module, DWORD exitCode) {
    --running_;
    FreeLibraryAndExitThread(module, exitCode);
  }

  static inline std::atomic<int> running_;
  static inline std::atomic<int> most_;
  static inline std::mutex mutex_;
  static inline std::vector<UniqueHandle> started_;
  const ImportSwap start_;
  const ImportSwap end_;
};

class Install : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    threads_.emplace(browser_.library());
    TrustTestRoot();
    PutString(HKEY_LOCAL_MACHINE, kToolkitKey, L"URLOverride", server_.Url("/manifest"));
    server_.Serve("/setup.exe", installer_);
    Offer(Entry("1.8.0_401-b05"));
    standin::TakeCalls();
  }

  void TearDown() override {
    browser_.Unload();
    threads_->AwaitEnd();
    for (const wchar_t* files : {L"lre*", L"tmp*"})
      EXPECT_FALSE(FindFiles(*TempDirectory() + files));
    PageTest::TearDown();
  }

  std::string Entry(const std::string& version, const std::string& path = "/setup.exe",
                    const std::string& more = "") {
    const std::string url = ToNarrow(server_.Url(path), Encoding::kUtf8);
    return "<lumo version=\"" + version + "\" url=\"" + url + "\" " + more + "/>";
  }

  void Offer(const std::string& entries) {
    server_.Serve("/manifest",
                  "<lumo-deployment-toolkit>" + entries + "</lumo-deployment-toolkit>");
  }

  // The installer stops half way until resume_ is counted down.
  void StallInstaller() {
    server_.Route("/setup.exe", [this](const Exchange& exchange) {
      const std::string_view bytes = installer_;
      exchange.SendHead(200, bytes.size());
      exchange.Send(bytes.substr(0, bytes.size() / 2));
      stalled_ = true;
      resume_.Wait();
      exchange.Send(bytes.substr(bytes.size() / 2));
    });
  }

  // Each install stops as it looks at the machine's memory, until resume_ opens; begun_ counts
  // them. The browser's thread passes.
  ImportSwap StallAtTheMemoryCheck() {
    static DWORD browserThread;
    static const Gate* resume;
    browserThread = GetCurrentThreadId();
    resume = &resume_;
    begun_ = 0;
    return ImportSwap(
        browser_.library(), "GlobalMemoryStatusEx", +[](MEMORYSTATUSEX* status) {
          if (GetCurrentThreadId() != browserThread) {
            ++begun_;
            resume->Wait();
          }
          return GlobalMemoryStatusEx(status);
        });
  }

  Page Open() { return Page(browser_, {.prologue = kRecorder}); }

  // The statuses that a page of its own hears for that version.
  std::string Statuses(const std::string& version = "1.8+") {
    Page page = Open();
    ExpectResults(page, {{"Deploy.installLRE('" + version + "', hear)", "1"}});
    EXPECT_TRUE(page.RunUntil("finished() > 0"));
    EXPECT_TRUE(browser_.RunUntil([&] { return !page.IsAwaitingCallback(); }));
    return page.Run("heard").text;
  }

  // For the installs that have no page to tell.
  void AwaitInstallers(size_t count) {
    std::vector<standin::Call> calls;
    EXPECT_TRUE(browser_.RunUntil([&] {
      for (const standin::Call& call : standin::TakeCalls()) calls.push_back(call);
      return calls.size() >= count;
    }));
    EXPECT_THAT(calls, SizeIs(count));
  }

  const std::string installer_ = ReadFileBytes(BuiltFile(L"installer-good.exe")).value();
  std::atomic<bool> stalled_ = false;
  static inline std::atomic<size_t> begun_;
  Gate resume_;
  std::optional<LibraryThreads> threads_;
  standin::WebServer server_;
  DialogUser user_;
};

TEST_F(Install, RunsTheSignedInstallerOnceAndThenAnswersAtOnce) {
  PutString(HKEY_LOCAL_MACHINE, kToolkitKey, L"URLOverride", server_.SecureUrl("/manifest"));
  EXPECT_EQ(Statuses(), "[10001, 0]");
  EXPECT_THAT(standin::TakeCalls(),
              ElementsAre(testing::Field(&standin::Call::file, HasSubstr(L"\\lre"))));
  EXPECT_THAT(user_.TakeSeen(), IsEmpty());

  Page page = Open();
  ExpectResults(page, {{"[Deploy.installLRE('1.8+', '', hear), heard]", "[1, [0]]"}});
  EXPECT_FALSE(page.IsAwaitingCallback());
  EXPECT_THAT(server_.TakeRequests(), ElementsAre("/manifest", "/setup.exe"));
}

TEST_F(Install, TakesOnlyTheArgumentsThatItKnows) {
  Page page = Open();
  ExpectResults(
      page,
      {
          {"[Deploy.installLatestLRE(hear, hear), Deploy.installLRE(), Deploy.installLRE(1.8)]",
           "[0, 0, 0]"},
          {"Deploy.installLRE('1.8+', '', hear, 4)", "0"},
          {"[Deploy.setInstallerType(), Deploy.setAdditionalPackages(1)]", "[0, 0]"},
      });
  EXPECT_THAT(server_.TakeRequests(), IsEmpty());

  Page refused = RefusedPage();
  ExpectResults(refused, {{"Deploy.setInstallerType('online')", kCallFails},
                          {"Deploy.setAdditionalPackages('')", kCallFails},
                          {"Deploy.installLatestLRE('no callback')", "1"}});
  AwaitInstallers(1);
}

TEST_F(Install, FollowsThePagesTypeGxAndPackages) {
  const standin::Runtime current = standin::Install({.version = L"1.6.0_20"});
  const std::wstring list = current.home + L"\\lib\\bundles\\requested.list";
  Offer(Entry("1.9.0", "/no-gx") + Entry("1.8.0", "/plain", "gxversion=\"2.2\"") +
        Entry("1.8.0", "/setup.exe", "gxversion=\"2.2\" type=\"kernel\""));

  Page page = Open();
  ExpectResults(
      page,
      {{"[Deploy.setInstallerType('kernel'), Deploy.setAdditionalPackages('a\\nb')]", "[1, 1]"}});
  PutDirectory(current.home + L"\\lib\\bundles");
  page.Run("Deploy.installLRE('1.8+', '2+', hear)");
  page.RunUntil("finished() > 0");
  ExpectResults(page, {{"heard", "[10001, 0]"}});
  EXPECT_EQ(ReadFileBytes(list), std::string("a\0\r\n\0b\0", 7));

  EXPECT_EQ(Statuses("1.9.0"), "[10001, 10002]");
  Offer(Entry("1.6.0_20-b02", "/missing"));
  EXPECT_EQ(Statuses("1.6*"), "[10001, 0]");
}

// A page may set its packages while a finishing install writes the list. It doesn't wait for the
// install's disk, and its text is the one that stays.
TEST_F(Install, KeepsTheNewestPackagesThatAPageSetsWhileAnInstallWritesThem) {
  const standin::Runtime current = standin::Install({.version = L"1.6.0_20"});
  PutDirectory(current.home + L"\\lib\\bundles");
  static DWORD pageThread;
  static std::atomic<bool> writing;
  static const Gate* resume;
  pageThread = GetCurrentThreadId();
  writing = false;
  resume = &resume_;
  const ImportSwap slowDisk(
      browser_.library(), "_wfopen", +[](const wchar_t* path, const wchar_t* mode) {
        if (GetCurrentThreadId() != pageThread && wcsstr(path, L"requested.list")) {
          writing = true;
          resume->Wait();
        }
        return _wfopen(path, mode);
      });

  Page page = Open();
  ExpectResults(page, {{"Deploy.setAdditionalPackages('old')", "1"}});
  page.Run("Deploy.installLRE('1.8+', hear)");
  EXPECT_TRUE(browser_.RunUntil([] { return writing.load(); }));
  ExpectResults(page, {{"Deploy.setAdditionalPackages('new')", "1"}});
  resume_.Open();
  EXPECT_TRUE(page.RunUntil("finished() > 0"));
  ExpectResults(page, {{"heard", "[10001, 0]"}});
  EXPECT_EQ(ReadFileBytes(current.home + L"\\lib\\bundles\\requested.list"),
            std::string("n\0e\0w\0", 6));
}

// The library stays loaded when the browser frees it, and it loads again as though it were new.
TEST_F(Install, ForgetsWhatPagesSetWhenTheBrowserLoadsThePluginAgain) {
  const standin::Runtime current = standin::Install({.version = L"1.6.0_20"});
  const std::wstring list = current.home + L"\\lib\\bundles\\requested.list";
  PutDirectory(current.home + L"\\lib\\bundles");
  EXPECT_EQ(Statuses(), "[10001, 0]");
  {
    Page page = Open();
    ExpectResults(page, {{"[Deploy.setInstallerType('kernel'), Deploy.setAdditionalPackages('a')]",
                          "[1, 1]"}});
  }
  ASSERT_TRUE(DeleteFileW(list.c_str()));
  Offer(Entry("1.8.0_401-b05") + Entry("1.8.0_401-b05", "/missing", "type=\"kernel\""));
  server_.TakeRequests();

  browser_.Unload();
  ASSERT_EQ(browser_.Load(PluginPath()), "");
  EXPECT_EQ(Statuses(), "[10001, 0]");
  EXPECT_THAT(server_.TakeRequests(), ElementsAre("/manifest", "/setup.exe"));
  EXPECT_FALSE(ReadFileBytes(list));
}

TEST_F(Install, EndsEveryFailureWithItsStatusAndMayBeTriedAgain) {
  const std::pair<DWORD, const char*> kExits[] = {
      {1602, "[10001, 21602]"},
      {0xC0000005, "[10001, -1073721819]"},
      {0u - 20000, "[10001, 10006]"},
      {0u - 9999, "[10001, 10006]"},
  };
  for (const auto& [exitCode, statuses] : kExits) {
    standin::Answer(L"*", exitCode);
    EXPECT_EQ(Statuses(), statuses);
  }
  EXPECT_EQ(Statuses("9+"), "[10001, 10006]");

  standin::TakeCalls();
  server_.Serve("/setup.exe", ReadFileBytes(BuiltFile(L"standin-program.exe")).value());
  EXPECT_EQ(Statuses(), "[10001, 10002]");
  EXPECT_THAT(user_.TakeSeen(), ElementsAre(HasSubstr(L"unsigned or corrupt")));
  EXPECT_THAT(standin::TakeCalls(), IsEmpty());

  server_.Route("/manifest", [](const Exchange& exchange) { exchange.Reply(404); });
  EXPECT_EQ(Statuses(), "[10001, 10002]");
  EXPECT_THAT(user_.TakeSeen(), ElementsAre(HasSubstr(L"Unable to download")));

  PutString(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
            L"identifier", L"ia64");
  EXPECT_EQ(Statuses(), "[10001, 10005]");
  EXPECT_THAT(user_.TakeSeen(), IsEmpty());
}

TEST_F(Install, SurvivesManifestsOfNothingButBrokenTags) {
  for (const std::string piece : {"<a>", "<>", "<a ", "<a/>", "<!--", "<lumo version=", "<a \f"}) {
    std::string manifest = "<lumo-deployment-toolkit>";
    while (manifest.size() < 20000) manifest += piece;
    server_.Serve("/manifest", manifest);
    EXPECT_EQ(Statuses(), "[10001, 10006]") << piece;
  }

  // Only a page without a callback is shown a dialog about it.
  server_.Serve("/manifest", "<html/>");
  EXPECT_EQ(Statuses(), "[10001, 10006]");
  EXPECT_THAT(user_.TakeSeen(), IsEmpty());
  Open().Run("Deploy.installLatestLRE()");
  WaitUntil(
      [&] { return testing::Value(user_.TakeSeen(), ElementsAre(HasSubstr(L"cannot parse"))); });
}

TEST_F(Install, HoldsToTheSecurityBaselines) {
  const std::string baseline = "security-baseline=\"true\" bundle=\"77\"";
  Offer(Entry("1.8.0_401", "", baseline) + Entry("1.8.0_391"));

  // The vendor's host is out of reach here, so this sees only that it is asked instead of ours.
  {
    using Connect = void*(void*, const wchar_t*, int, void*, void*, int, int, size_t);
    static std::atomic<int> secureRequests;
    const ImportSwap connect = SwapDelayLoaded(
        browser_.library(), "InternetConnectW",
        static_cast<Connect*>([](void* session, const wchar_t* host, int port, auto... rest) {
          static auto* const real =
              FindExport<Connect>(GetModuleHandleW(L"wininet"), "InternetConnectW");
          if (static_cast<uint16_t>(port) != 443) return real(session, host, port, rest...);
          ++secureRequests;
          return static_cast<void*>(nullptr);
        }));
    EXPECT_EQ(Statuses("1.8.0_391"), "[10001, 10002]");
    EXPECT_EQ(secureRequests, 1);
  }

  standin::Install({.version = L"1.8.0_401"});
  EXPECT_EQ(Statuses("1.8.0_391"), "[10001, 10007]");
  EXPECT_THAT(user_.TakeSeen(), ElementsAre(HasSubstr(L"outdated version of Lumo (1.8.0_391)")));

  PutDword(HKEY_LOCAL_MACHINE, kToolkitKey, L"NoDownloadWarning", 1);
  EXPECT_EQ(Statuses("1.8.0_391"), "[10001, 0]");
}

TEST_F(Install, CanBeCancelledInTheProgressDialog) {
  StallInstaller();
  Page page = Open();
  page.Run("Deploy.installLatestLRE(hear)");
  browser_.RunUntil([&] { return stalled_.load(); });

  const ShownDialog progress = WaitForDialog(L"Downloading");
  EXPECT_THAT(progress.Describe(), HasSubstr(L"Lumo Runtime Environment 1.8.0_401 |"));
  progress.Press(IDCANCEL);
  // The dialog is disabled just before the download is cancelled, and answers again just after.
  WaitUntil([&] { return !IsWindowEnabled(progress.window()); });
  SendMessageW(progress.window(), WM_NULL, 0, 0);
  resume_.Open();

  page.RunUntil("finished() > 0");
  ExpectResults(page, {{"heard", "[10001, 10007]"}});
}

// Each byte is sent within the time-outs, so only the user can end it.
TEST_F(Install, EndsAtOnceWhenCancelledWhileTheServerTrickles) {
  // The handler may outlive the test's body.
  const auto over = std::make_shared<std::atomic<bool>>(false);
  server_.Route("/setup.exe", [this, over](const Exchange& exchange) {
    exchange.SendHead(200, installer_.size());
    stalled_ = true;
    for (size_t sent = 0; !*over && exchange.Send(installer_.substr(sent, 1)); ++sent) {
      std::this_thread::sleep_for(20ms);
    }
  });
  Page page = Open();
  page.Run("Deploy.installLatestLRE(hear)");
  browser_.RunUntil([&] { return stalled_.load(); });
  WaitForDialog(L"Downloading").Press(IDCANCEL);
  const auto cancelled = std::chrono::steady_clock::now();
  page.RunUntil("finished() > 0");
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 2s);
  ExpectResults(page, {{"heard", "[10001, 10007]"}});
  *over = true;
}

TEST_F(Install, EndsWhenTheServerStopsTalking) {
  const ImportSwap quickTimeOuts =
      SwapDelayLoaded(browser_.library(), "InternetSetOptionW", QuickTimeOuts(5000));
  // Long after the plug-in's time-outs, and long before the test's.
  std::atomic<int> stalls = 0;
  std::atomic<int> ended = 0;
  std::atomic<int> hangUps = 0;
  const auto stall = [&](const Exchange& exchange) {
    ++stalls;
    stalled_ = true;
    if (exchange.AwaitHangUp(20s)) ++hangUps;
    ++ended;
  };

  server_.Route("/setup.exe", [&](const Exchange& exchange) {
    exchange.SendHead(200, installer_.size());
    exchange.Send(std::string_view(installer_).substr(0, installer_.size() / 2));
    stall(exchange);
  });
  Page page = Open();
  page.Run("Deploy.installLatestLRE(hear)");
  browser_.RunUntil([&] { return stalled_.load(); });
  WaitForDialog(L"Downloading").Press(IDCANCEL);
  page.RunUntil("finished() > 0");
  ExpectResults(page, {{"heard", "[10001, 10007]"}});

  // There is no one to press Cancel now.
  QuickTimeOuts(1000);
  server_.Route("/manifest", stall);
  EXPECT_EQ(Statuses(), "[10001, 10002]");
  server_.Route("/manifest", [&](const Exchange& exchange) {
    exchange.SendHead(200, 1000);
    exchange.Send("<lumo-deployment-toolkit>");
    stall(exchange);
  });
  EXPECT_EQ(Statuses(), "[10001, 10002]");
  EXPECT_THAT(user_.TakeSeen(),
              ElementsAre(HasSubstr(L"Unable to download"), HasSubstr(L"Unable to download")));
  EXPECT_THAT(standin::TakeCalls(), IsEmpty());
  WaitUntil([&] { return ended == stalls; });
  EXPECT_EQ(hangUps, stalls);
}

// A page may ask, and the user cancel, for as long as they like, while the installer's server never
// ends its handshake. Each request that is let go of keeps its thread until the server closes, and
// only a few are kept: past them, an install fails at once, as for any manifest that cannot be had.
// The plug-in's bounded waits run a hundred times as fast.
TEST_F(Install, LeavesOnlyAFewRequestsBehindHoweverOftenItIsCancelled) {
  const ImportSwap fastWaits(
      browser_.library(), "WaitForMultipleObjects",
      +[](DWORD count, const HANDLE* objects, BOOL all, DWORD milliseconds) {
        if (milliseconds != 0 && milliseconds != INFINITE) milliseconds = milliseconds / 100 + 1;
        return WaitForMultipleObjects(count, objects, all, milliseconds);
      });
  std::optional<standin::SilentPort> silent(std::in_place);
  Offer("<lumo version=\"1.8.0_401-b05\" url=\"" +
        ToNarrow(silent->SecureUrl("/setup.exe"), Encoding::kUtf8) + "\"/>");
  const auto progressShown = [] {
    return std::ranges::any_of(OpenDialogs(), [](const ShownDialog& dialog) {
      return dialog.Caption() == L"Downloading";
    });
  };
  const HeapBlocks blocks(browser_.library());
  int cancelled = 0;
  std::pair<int, int> halfWay;  // handles and blocks
  constexpr int kCycles = 200;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    if (cycle == kCycles / 2) halfWay = {CountHandles(), blocks.count()};
    Page page = Open();
    page.Run("Deploy.installLatestLRE(hear)");
    ASSERT_TRUE(
        browser_.RunUntil([&] { return progressShown() || page.Run("finished()").text != "0"; }));
    if (progressShown()) {
      WaitForDialog(L"Downloading").Press(IDCANCEL);
      ++cancelled;
    }
    ASSERT_TRUE(page.RunUntil("finished() > 0"));
    EXPECT_THAT(page.Run("heard").text, testing::AnyOf("[10001, 10007]", "[10001, 10002]"));
  }
  EXPECT_GE(cancelled, 1);
  // The installs' own threads end soon after them.
  WaitUntil([&] { return threads_->running() <= RemoteRequest::kMaxRequestThreads; });
  // Nothing more since the first few.
  const int left = CountHandles();
  EXPECT_LE(left, halfWay.first + 2);
  EXPECT_LE(blocks.count(), halfWay.second + 2);

  silent.reset();
  WaitUntil([&] { return threads_->running() == 0; });
  // Each request that was let go of held a few handles, and they are closed now.
  EXPECT_LE(left - CountHandles(), RemoteRequest::kMaxRequestThreads * 8);
  Offer(Entry("1.8.0_401-b05"));
  EXPECT_EQ(Statuses(), "[10001, 0]");
}

TEST_F(Install, TakesNothingFromARedirectLoopOrABodyCutShortByGigabytes) {
  const std::string manifest =
      "<lumo-deployment-toolkit>" + Entry("1.8.0_401") + "</lumo-deployment-toolkit>";
  // Gives in after 100 rounds.
  server_.Route("/manifest", [&, rounds = std::make_shared<int>()](const Exchange& exchange) {
    if (++*rounds < 100) return exchange.Redirect("/manifest");
    exchange.Reply(200, manifest);
  });
  EXPECT_EQ(Statuses(), "[10001, 10002]");
  EXPECT_THAT(server_.TakeRequests(), SizeIs(11));

  Offer(Entry("1.8.0_401"));
  server_.Route("/setup.exe", [&](const Exchange& exchange) {
    exchange.SendHead(200, (size_t{1} << 32) + installer_.size());
    exchange.Send(installer_);
  });
  EXPECT_EQ(Statuses("1.8.0_401"), "[10001, 10002]");
  EXPECT_THAT(standin::TakeCalls(), IsEmpty());
}

// The installer may run elevated, from a folder that the user's every program can write to. From
// its check to its start, nobody else changes, replaces or removes the file that was checked.
TEST_F(Install, RunsTheVeryFileThatWasChecked) {
  using Verify = LONG WINAPI(HWND, GUID*, void*);
  using Tamper = bool (*)(const std::wstring& path);
  static Tamper tamper;
  static std::atomic<int> tampered;
  const Tamper kWays[] = {
      [](const std::wstring& path) {
        const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
        return file && WriteAll(file.get(), "not a program");
      },
      [](const std::wstring& path) {
        const std::wstring other = path + L".new";
        PutFile(other, "not a program");
        const bool moved = MoveFileExW(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
        DeleteFileW(other.c_str());
        return moved;
      },
      [](const std::wstring& path) {
        if (!DeleteFileW(path.c_str())) return false;
        PutFile(path, "not a program");
        return true;
      },
  };
  // Just after the check, which holds the file while it reads it.
  const ImportSwap check = SwapDelayLoaded(
      browser_.library(), "WinVerifyTrust",
      static_cast<Verify*>([](HWND window, GUID* action, void* data) -> LONG {
        static auto* const real =
            FindExport<Verify>(GetModuleHandleW(L"wintrust"), "WinVerifyTrust");
        const LONG verdict = real(window, action, data);
        const auto* trust = static_cast<const WINTRUST_DATA*>(data);
        if (trust->dwStateAction == WTD_STATEACTION_CLOSE && tamper(trust->pFile->pcwszFilePath)) {
          ++tampered;
        }
        return verdict;
      }));

  const char* const kKeys[] = {"1.8+", "1.8*", "1.8.0_401-b05"};
  for (size_t way = 0; way < std::size(kWays); ++way) {
    tamper = kWays[way];
    tampered = 0;
    EXPECT_EQ(Statuses(kKeys[way]), "[10001, 0]") << way;
    EXPECT_EQ(tampered, 0) << way;
  }
  AwaitInstallers(std::size(kWays));
}

// So is the manifest, from its download until the selection has read it.
TEST_F(Install, SelectsFromTheManifestThatTheServerSent) {
  static std::string planted;
  planted = "<lumo-deployment-toolkit>" + Entry("1.8.0_401", "/planted.exe") +
            "</lumo-deployment-toolkit>";
  static std::atomic<int> tampered;
  const ImportSwap read(
      browser_.library(), "_wfopen", +[](const wchar_t* path, const wchar_t* mode) {
        if (std::wstring_view(mode) == L"r") {
          const UniqueHandle file(CreateFileW(
              path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
              TRUNCATE_EXISTING, 0, nullptr));
          if (file && WriteAll(file.get(), planted)) ++tampered;
        }
        return _wfopen(path, mode);
      });
  EXPECT_EQ(Statuses(), "[10001, 0]");
  EXPECT_EQ(tampered, 0);
  EXPECT_THAT(server_.TakeRequests(), ElementsAre("/manifest", "/setup.exe"));
}

TEST_F(Install, OutlivesTroubleInsideTheEngine) {
  const HMODULE library = browser_.library();
  {
    const ImportSwap noThread(
        library, "_beginthreadex", +[] { return uintptr_t{0}; });
    Page page = Open();
    ExpectResults(page, {{"[Deploy.installLRE('1.8+', hear), heard]", "[0, []]"}});
    EXPECT_FALSE(page.IsAwaitingCallback());
  }
  {
    const ImportSwap throwing(
        library, "GetDiskFreeSpaceW", +[] { throw std::bad_alloc(); });
    EXPECT_EQ(Statuses(), "[10001, 10006]");
  }
  const ImportSwap noMemory(
      library, "GlobalMemoryStatusEx", +[] { return FALSE; });
  EXPECT_EQ(Statuses(), "[10001, 0]");
}

// Memory that runs out at any step of a request on the browser's thread either refuses the request,
// which then starts nothing, tells the page nothing and leaves no block behind, or leaves it whole:
// it hears its two statuses. Either way the page closes cleanly, and every worker is there for the
// next requests.
TEST_F(Install, TakesARequestWhollyOrNotAtAllWhenMemoryRunsOut) {
  server_.Route("/manifest", [](const Exchange& exchange) { exchange.Reply(404); });
  static int allowance;
  static DWORD browserThread;
  allowance = INT_MAX;
  browserThread = GetCurrentThreadId();
  const HeapBlocks heap(browser_.library(),
                        [] { return GetCurrentThreadId() != browserThread || allowance-- > 0; });
  const auto settled = [&] {
    return browser_.RunUntil(
        [&] { return threads_->allEnded() && !browser_.host().HasQueuedCalls(); });
  };
  // What the first install sets up is kept for the next.
  EXPECT_EQ(Statuses("9.0"), "[10001, 10002]");
  EXPECT_TRUE(settled());

  int blocks = 0;
  for (bool whole = false; !whole; ++blocks) {
    const int before = heap.count();
    {
      Page page = Open();
      const std::string ask = "Deploy.installLRE('9.0." + std::to_string(blocks) + "', hear)";
      allowance = blocks;
      const std::string accepted = page.Run(ask).text;
      whole = allowance > 0;
      allowance = INT_MAX;
      if (accepted == "1") {
        EXPECT_TRUE(page.RunUntil("finished() > 0")) << blocks;
        ExpectResults(page, {{"heard", "[10001, 10002]"}});
      } else {
        EXPECT_THAT(accepted, testing::AnyOf("0", kCallFails)) << blocks;
        ExpectResults(page, {{"heard", "[]"}});
      }
      EXPECT_TRUE(settled()) << blocks;
    }
    EXPECT_EQ(heap.count(), before) << blocks;
  }
  EXPECT_GT(blocks, 1);

  // With every worker busy, a request waits its turn. Refused there, it leaves no turn behind:
  // asked again, it runs once.
  const ImportSwap stall = StallAtTheMemoryCheck();
  Page page = Open();
  page.Run(R"(
    var heardFor = {};
    function hearFor(version) {
      heardFor[version] = [];
      return function (status) { heardFor[version].push(status); };
    }
    function ask(version) { return Deploy.installLRE(version, hearFor(version)); })");
  ExpectResults(page, {{"for (var i = 0; i < 4; ++i) Deploy.installLRE('9.1.' + i, hear)", "1"}});
  EXPECT_TRUE(browser_.RunUntil([] { return begun_ == InstallRegistry::kMaxWorkers; }));

  size_t waiting = 0;
  for (bool whole = false; !whole; ++waiting) {
    const std::string ask = "ask('9.2." + std::to_string(waiting) + "')";
    const int before = heap.count();
    allowance = static_cast<int>(waiting);
    const std::string accepted = page.Run(ask).text;
    whole = allowance > 0;
    allowance = INT_MAX;
    if (accepted == "1") continue;
    EXPECT_EQ(heap.count(), before) << waiting;
    ExpectResults(page, {{ask, "1"}});
  }
  EXPECT_GT(waiting, 1);
  EXPECT_EQ(threads_->most(), int{InstallRegistry::kMaxWorkers});
  resume_.Open();

  EXPECT_TRUE(
      page.RunUntil("finished() === 4 && Object.keys(heardFor).every(function (version) {"
                    "  return heardFor[version].length > 1; })"));
  EXPECT_TRUE(settled());
  ExpectResults(page, {{"Object.keys(heardFor).filter(function (version) {"
                        "  return String(heardFor[version]) !== '10001,10002'; })",
                        "[]"}});
  EXPECT_EQ(begun_, InstallRegistry::kMaxWorkers + waiting);
}

// A page may ask for any number of versions from one loop. A few workers serve them in turn, each
// request hears its own two statuses, and nothing is kept of the installs that failed.
TEST_F(Install, ServesTenThousandVersionsWithAFewThreadsAndKeepsNoFailures) {
  constexpr int kVersions = 10000;
  // The machine is not one to install on, so that each install ends at once, before a download.
  PutString(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
            L"identifier", L"ia64");
  const HeapBlocks blocks(browser_.library());
  Page page = Open();
  page.Run(R"(
    var told, wrong;
    function askForAll(round, count) {
      var accepted = 0;
      told = 0, wrong = [];
      for (var i = 0; i < count; ++i) (function (version) {
        var heard = [];
        accepted += Deploy.installLRE(version, function (status) {
          heard.push(status);
          if (status !== 10001) ++told;
          if (String(heard) !== '10001' && String(heard) !== '10001,10005')
            wrong.push(version + ': ' + heard);
        });
      })('9.' + round + '.' + i);
      return accepted;
    })");

  std::vector<int> blocksAfterRounds;
  for (int round = 0; round < 3; ++round) {
    const std::string all = std::to_string(kVersions);
    ExpectResults(page, {{"askForAll(" + std::to_string(round) + ", " + all + ")", all}});
    EXPECT_TRUE(browser_.RunUntil([&] { return page.Run("told").text == all; }));
    EXPECT_TRUE(browser_.RunUntil(
        [&] { return threads_->allEnded() && !browser_.host().HasQueuedCalls(); }));
    ExpectResults(page, {{"wrong", "[]"}});
    blocksAfterRounds.push_back(blocks.count());
  }
  EXPECT_EQ(threads_->most(), int{InstallRegistry::kMaxWorkers});
  EXPECT_THAT(blocksAfterRounds, Each(blocksAfterRounds.front()));
}

using InstallLifetime = Install;

TEST_F(InstallLifetime, PageClosesBeforeTheFirstStatus) {
  Open().Run("Deploy.installLatestLRE(hear); window.close()");
  AwaitInstallers(1);
}

TEST_F(InstallLifetime, PageClosesWhileAStatusIsQueued) {
  Page page = Open();
  page.Run("element.installLatestLRE(hear)");
  WaitUntil([&] { return browser_.host().HasQueuedCalls(); });
  page.Close();
  AwaitInstallers(1);
  ExpectResults(page, {{"heard", "[]"}});
}

TEST_F(InstallLifetime, BrowserRunsAQueuedCallAfterThePageHasGone) {
  static std::atomic<void (*)(void*)> function;
  static void* argument;
  function = nullptr;
  browser_.host().functions().pluginthreadasynccall = [](NPP, void (*queued)(void*), void* value) {
    argument = value;
    function = queued;
  };
  Page page = Open();
  page.Run("Deploy.installLatestLRE(hear)");
  WaitUntil([] { return function != nullptr; });
  page.Close();
  function.load()(argument);
  AwaitInstallers(1);
  ExpectResults(page, {{"heard", "[]"}});
}

TEST_F(InstallLifetime, BrowserCannotQueueCalls) {
  browser_.host().functions().size = offsetof(NPNetscapeFuncs, pluginthreadasynccall);
  Page page = Open();
  page.Run("Deploy.installLatestLRE(hear)");
  AwaitInstallers(1);
  ExpectResults(page, {{"heard", "[]"}});
}

TEST_F(InstallLifetime, PageClosesInsideItsCallback) {
  Page page = Open();
  page.Run("Deploy.installLatestLRE(function (status) { hear(status); window.close(); })");
  AwaitInstallers(1);
  ExpectResults(page, {{"heard", "[10001]"}});
}

TEST_F(InstallLifetime, PageClosesAndTheLibraryIsFreedInMidDownload) {
  StallInstaller();
  {
    Page page = Open();
    page.Run("Deploy.installLatestLRE(hear); collect(Deploy)");
    browser_.RunUntil([&] { return stalled_.load(); });
  }
  browser_.Unload();
  resume_.Open();
  AwaitInstallers(1);
}

TEST_F(InstallLifetime, CallbackStartsAnotherInstall) {
  Page page = Open();
  page.Run(R"(Deploy.installLatestLRE(function (status) {
    if (status === 0) Deploy.installLRE('1.8+', hear), Deploy.installLatestLRE(hear);
  }))");
  page.RunUntil("finished() === 2");
  ExpectResults(page, {{"heard", "[0, 10001, 0]"}});
  AwaitInstallers(2);
}

// Four install at once, and the others wait their turn. A page that has joined one that waits hears
// it begin.
TEST_F(InstallLifetime, EightVersionsTakeTurnsWithJoiners) {
  static_assert(InstallRegistry::kMaxWorkers == 4);
  std::string entries;
  for (char digit = '1'; digit <= '8'; ++digit) entries += Entry(std::string("1.9.") + digit);
  Offer(entries);
  StallInstaller();
  constexpr char kAskForAll[] = "for (var i = 1; i <= 8; ++i) Deploy.installLRE('1.9.' + i, hear)";
  constexpr char kCount[] =
      "[0, 10001].map(function (status) {"
      "  return heard.filter(function (s) { return s === status; }).length; })";

  Page first = Open();
  Page joiner = Open();
  first.Run(kAskForAll);
  first.RunUntil("heard.length === 4");
  joiner.Run(kAskForAll);
  Open().Run(kAskForAll);
  resume_.Open();

  EXPECT_TRUE(first.RunUntil("finished() === 8") && joiner.RunUntil("finished() === 8"));
  ExpectResults(first,
                {{"heard.slice(0, 5)", "[10001, 10001, 10001, 10001, 0]"}, {kCount, "[8, 8]"}});
  ExpectResults(joiner, {{kCount, "[8, 4]"}});
  AwaitInstallers(8);
}

// What still waits its turn as its page closes is dropped, and never runs.
TEST_F(InstallLifetime, PageClosesWhileItsRequestsWaitTheirTurn) {
  const ImportSwap stall = StallAtTheMemoryCheck();
  Offer("");

  Page page = Open();
  page.Run("for (var i = 0; i < 100; ++i) Deploy.installLRE('9.' + i, hear)");
  EXPECT_TRUE(browser_.RunUntil([&] { return begun_ == InstallRegistry::kMaxWorkers; }));
  page.Close();
  resume_.Open();

  threads_->AwaitEnd();
  EXPECT_EQ(begun_, InstallRegistry::kMaxWorkers);
  ExpectResults(page, {{"heard", "[10001, 10001, 10001, 10001]"}});
}

}  // namespace
}  // namespace lumo
