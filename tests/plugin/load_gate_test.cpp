#include <gmock/gmock.h>

#include <bit>
#include <functional>
#include <tuple>

#include "common/build_settings.h"
#include "platform/encoding.h"
#include "tests/support/deployment_stores.h"
#include "tests/support/machine.h"
#include "tests/support/page_test.h"
#include "tests/support/pretend.h"
#include "tests/support/toolkit.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::Field;
using testing::IsEmpty;

constexpr wchar_t kDecision[] = L"deployment.expiration.decision.11.121.0";
constexpr wchar_t kSuppression[] = L"deployment.expiration.decision.suppression.11.121.0";
constexpr wchar_t kTimestamp[] = L"deployment.expiration.decision.timestamp.11.121.0";
constexpr wchar_t kTtl[] = L"deployment.expiration.decision.ttl.11.121.0";
constexpr wchar_t kWebSwitch[] = L"deployment.weblumo.enabled";
constexpr wchar_t kUpdateChecker[] =
    L"C:\\Program Files (x86)\\Common Files\\Lumo\\Lumo Update\\updchk.exe";

// Earlier and later than any date that a build may expire on.
constexpr int64_t kBeforeExpiry = 900'000'000;
constexpr int64_t kAfterExpiry = 33'000'000'000;

// The plug-in's clock.
int64_t g_now;

void WINAPI GetPretendedTime(SYSTEMTIME* time) {
  const auto ticks = std::bit_cast<FILETIME>((g_now + 11'644'473'600) * 10'000'000);
  FileTimeToSystemTime(&ticks, time);
}

struct Property {
  const wchar_t* store;
  const wchar_t* name;
  std::wstring value;
};

void SetStores(const std::vector<Property>& properties) {
  ClearDeploymentStores();
  for (const auto& [store, name, value] : properties) {
    PutString(HKEY_CURRENT_USER, store, name, value);
  }
}

// The decision, its time and its suppression, or nothing when there is no pending store.
std::wstring PendingAnswer() {
  const RegKey key = RegKey::Open(HKEY_CURRENT_USER, kPendingStore);
  if (!key) return {};
  const auto read = [&](const wchar_t* name) { return key.ReadSz(name).value_or(L"-"); };
  return Concat(read(kDecision), L" ", read(kTimestamp), L" ", read(kSuppression));
}

// Calls `hear` with each library that is loaded, once its imports are bound and before its DllMain.
class LoadWatch {
 public:
  explicit LoadWatch(std::function<void(HMODULE)> hear) : hear_(std::move(hear)) {
    FindExport<LONG(ULONG, decltype(&Notify), void*, void**)>(ntdll_, "LdrRegisterDllNotification")(
        0, Notify, this, &cookie_);
  }
  ~LoadWatch() { FindExport<LONG(void*)>(ntdll_, "LdrUnregisterDllNotification")(cookie_); }

 private:
  struct Notification {
    ULONG flags;
    void* names[2];
    HMODULE module;
  };

  static void CALLBACK Notify(ULONG reason, const Notification* notification, void* self) {
    constexpr ULONG kLoaded = 1;
    if (reason == kLoaded) static_cast<LoadWatch*>(self)->hear_(notification->module);
  }

  const HMODULE ntdll_ = GetModuleHandleW(L"ntdll");
  const std::function<void(HMODULE)> hear_;
  void* cookie_ = nullptr;
};

// Replaces an import of a library for as long as that stays loaded.
template <typename Function>
void SwapUntilUnloaded(HMODULE module, const char* name, Function* replacement) {
  new ImportSwap(module, name, replacement);  // by then there is nothing to put back
}

bool IsPlugin(HMODULE module) {
  return module == GetModuleHandleW(L"npdeployLumo1.dll");
}

TEST(LoadGate, RefusesTheLibraryForTheWebSwitchAndALiveBlock) {
  g_now = 5000;
  const LoadWatch watch([](HMODULE module) {
    if (IsPlugin(module)) SwapUntilUnloaded(module, "GetSystemTime", GetPretendedTime);
  });
  const Property block{kPendingStore, kDecision, L"block"};
  const Property userBlock{kUserStore, kDecision, L"block"};
  const Property live{kPendingStore, kTimestamp, L"4990"};
  const Property lapsed{kPendingStore, kTimestamp, L"4989"};
  const struct {
    std::vector<Property> properties;
    bool loads;
  } kCases[] = {
      {{}, true},
      {{{kUserStore, kWebSwitch, L"false"}}, false},
      {{{kUserStore, kWebSwitch, L"FALSE"}}, true},
      {{block, live}, false},
      {{block, lapsed}, true},
      {{block}, true},
      {{block, {kPendingStore, kSuppression, L"true"}}, false},
      {{block, {kPendingStore, kTimestamp, L"18446744073709551615"}}, false},
      {{block, lapsed, {kUserStore, kTtl, L"11"}}, false},
      {{block, lapsed, {kPendingStore, kTtl, L"11"}}, true},
      {{block, live, {kUserStore, kTtl, L"soon"}}, true},
      {{block, live, {kUserStore, L"deployment.expiration.check.enabled", L"false"}}, false},
      {{{kPendingStore, kDecision, L"Block"}, live}, true},
      {{{kPendingStore, kDecision, L"update"}, live}, true},
      // The two stores together.
      {{{kPendingStore, kDecision, L"later"}, live, userBlock}, true},
      {{block, {kUserStore, kSuppression, L"true"}}, true},
      {{userBlock, live}, false},
      {{userBlock, live, {kUserStore, kTimestamp, L"1"}}, true},
  };
  // Once the library has loaded, it stays, and NP_Initialize gives its browser the answer.
  for (const auto& refusal : {kCases[1].properties, kCases[3].properties}) {
    SetStores(refusal);
    EXPECT_FALSE(Library(LoadLibraryW(PluginPath().c_str())));
  }
  ClearDeploymentStores();
  const Library library(LoadLibraryW(PluginPath().c_str()));
  ASSERT_TRUE(library);
  auto* initialize = FindExport<NPError(void*)>(library.get(), "NP_Initialize");
  for (const auto& row : kCases) {
    SetStores(row.properties);
    EXPECT_EQ(initialize(nullptr),
              row.loads ? NPERR_INVALID_FUNCTABLE_ERROR : NPERR_INVALID_PLUGIN_ERROR)
        << "row " << &row - kCases;
  }

  ClearDeploymentStores();
  SetEnvironmentVariableW(kWebSwitch, L"false");
  EXPECT_EQ(initialize(nullptr), NPERR_INVALID_PLUGIN_ERROR);
}

// A browser may try again and again to load a plug-in that refuses.
TEST(LoadGate, ARefusedLibraryLeavesNothingBehind) {
  SetEnvironmentVariableW(kWebSwitch, L"false");
  const auto refuse = [](int times) {
    for (int i = 0; i < times; ++i) ASSERT_FALSE(Library(LoadLibraryW(PluginPath().c_str())));
  };
  const auto left = [] { return std::tuple(CountHandles(), NextFreeTlsIndex(), HeapBytesInUse()); };

  refuse(1);
  const auto before = left();
  for (int refused = 500; refused <= 2000 && !testing::Test::HasFailure(); refused += 500) {
    refuse(500);
    EXPECT_EQ(left(), before) << refused << " refusals";
  }
  SetEnvironmentVariableW(kWebSwitch, nullptr);
  EXPECT_TRUE(Library(LoadLibraryW(PluginPath().c_str())));
}

// On its longest path, which copies a value from the machine's store.
TEST(LoadGate, DllMainLoadsNoLibraryAndWaitsForNothing) {
  SetStores(
      {{kUserStore, kDecision, L"later"}, {kUserStore, L"deployment.modified.timestamp", L"1"}});
  PutString(HKEY_LOCAL_MACHINE, kMachinePropertiesKey, L"deployment.modified.timestamp", L"2");
  PutString(HKEY_LOCAL_MACHINE, kMachinePropertiesKey, kDecision, L"block");

  static int waits;
  std::vector<std::wstring> loaded;  // from the plug-in on
  const LoadWatch watch([&](HMODULE module) {
    if (IsPlugin(module) || !loaded.empty()) loaded.push_back(ModulePath(module).value());
    if (!IsPlugin(module)) return;
    for (const char* name : {"WaitForSingleObject", "Sleep"}) {
      SwapUntilUnloaded(
          module, name, +[] { return ++waits; });
    }
  });
  const Library library(LoadLibraryW(PluginPath().c_str()));
  EXPECT_THAT(loaded, ElementsAre(PluginPath()));
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(PendingAnswer(), L"block - -");
}

TEST(LoadGate, OpeningAPageLoadsNoLibraryButThePlugin) {
  PutString(HKEY_CURRENT_USER, kPendingStore, kDecision, L"later");
  PutString(HKEY_CURRENT_USER, kPendingStore, kSuppression, L"true");
  std::vector<std::wstring> loaded;  // from the plug-in on
  const LoadWatch watch([&](HMODULE module) {
    if (IsPlugin(module) || !loaded.empty()) loaded.push_back(ModulePath(module).value());
  });
  browser::Browser browser;
  ASSERT_EQ(browser.Load(PluginPath()), "");
  Page page(browser);
  ExpectResults(page, {{"Deploy.rvms.length", "0"}});
  EXPECT_THAT(loaded, ElementsAre(PluginPath()));
}

// The check is on, and the build has expired.
class ExpirationPrompt : public PageTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PageTest::SetUp());
    SetEnvironmentVariableW(L"deployment.expiration.check.enabled", nullptr);
    clock_.emplace(browser_.library(), "GetSystemTime", GetPretendedTime);
    g_now = kAfterExpiry;
  }

  // What becomes of a new page: "runs", "refused", or the address that it is sent to.
  std::string Visit() {
    Page page(browser_);
    EXPECT_EQ(page.startError(), NPERR_NO_ERROR);
    const bool runs = page.Run("window.Deploy").text != "undefined";
    if (runs || page.navigations().empty()) {
      EXPECT_THAT(page.navigations(), IsEmpty());
      return runs ? "runs" : "refused";
    }
    return page.navigations().front();
  }

  static std::string Redirect() {
    return "http://" + ToNarrow(kRedirectHost, Encoding::kUtf8) + "/inst-dl-redirect";
  }

  // So that answers go to the pending store, where the plug-in finds them again.
  static void InstallWithoutControlPanel() {
    ASSERT_TRUE(DeleteFileW((standin::Install().Bin() + L"\\lumow.exe").c_str()));
  }

  // Has the action run from the message loop of the next dialog.
  static void DuringTheQuestion(std::function<void()> action) {
    static std::function<void()> next;
    next = std::move(action);
    const TIMERPROC run = [](HWND, UINT, UINT_PTR timer, DWORD) {
      KillTimer(nullptr, timer);
      std::exchange(next, nullptr)();
    };
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, run);
    for (MSG due; !PeekMessageW(&due, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE);) WaitMessage();
  }

  std::optional<ImportSwap> clock_;
};

TEST_F(ExpirationPrompt, AsksOnlyWhenTheBuildHasExpiredAndNoAnswerHolds) {
  InstallWithoutControlPanel();
  SetToolkitAnswer(L"301");
  const Property block{kUserStore, kDecision, L"block"};
  const Property forGood{kUserStore, kSuppression, L"true"};
  const struct {
    int64_t now;
    std::vector<Property> properties;
    bool asks;
    const char* page;
  } kCases[] = {
      {kBeforeExpiry, {}, false, "runs"},
      {kAfterExpiry, {}, true, "runs"},
      {kBeforeExpiry, {{kUserStore, L"deployment.expired.version", L"11.121.0"}}, true, "runs"},
      {kBeforeExpiry, {{kUserStore, L"deployment.expired.version", L"11.121.1"}}, false, "runs"},
      {kBeforeExpiry, {block}, false, "refused"},
      {kAfterExpiry, {block}, true, "runs"},
      {kAfterExpiry, {block, forGood}, false, "refused"},
      {kAfterExpiry, {{kUserStore, kDecision, L"update"}, forGood}, false, "runs"},
      {kBeforeExpiry, {{kUserStore, kWebSwitch, L"false"}}, false, "runs"},
      {kAfterExpiry,
       {block, forGood, {kUserStore, L"deployment.expiration.check.enabled", L"false"}},
       false,
       "runs"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(&row - kCases);
    g_now = row.now;
    SetStores(row.properties);
    EXPECT_EQ(Visit(), row.page);
    EXPECT_EQ(TakeToolkitCalls(), row.asks ? L"2" : L"");
    EXPECT_EQ(PendingAnswer(), L"");
  }

  SetStores({block, forGood});
  PutFile(L"C:\\windows\\Velmor\\Lumo\\Deployment\\SiteRuleBundle.jar");
  EXPECT_EQ(Visit(), "runs");
}

TEST_F(ExpirationPrompt, EachAnswerIsStoredActedOnAndRemembered) {
  EXPECT_EQ(Visit(), "refused") << "with no runtime to ask";
  EXPECT_EQ(PendingAnswer(), L"block 33000000000 false");

  InstallWithoutControlPanel();
  const struct {
    const wchar_t* answer;
    const wchar_t* stored;
    std::string page, nextPage;
  } kCases[] = {
      {L"100", L"update 33000000000 false", Redirect(), "runs"},
      {L"210", L"block 33000000000 true", "refused", "refused"},
      {L"t", L"block 33000000000 false", "refused", "refused"},
      {L"300", L"later 33000000000 false", "runs", "runs"},
  };
  for (const auto& [answer, stored, page, nextPage] : kCases) {
    SCOPED_TRACE(testing::PrintToString(answer));
    ClearDeploymentStores();
    SetToolkitAnswer(answer);
    EXPECT_EQ(Visit(), page);
    EXPECT_EQ(PendingAnswer(), stored);
    EXPECT_EQ(Visit(), nextPage);
    EXPECT_EQ(TakeToolkitCalls(), L"2");
  }

  g_now += 604801;
  Visit();
  EXPECT_EQ(TakeToolkitCalls(), L"2");
}

TEST_F(ExpirationPrompt, UsesTheControlPanelAndTheUpdateCheckerWhenTheyAreThere) {
  standin::Install();
  standin::PutProgram(kUpdateChecker);
  SetToolkitAnswer(L"110");
  EXPECT_EQ(Visit(), "refused");

  const auto stores = [](const wchar_t* name, const wchar_t* value) {
    return Field(&standin::Call::text,
                 EndsWith(Format(L" -userConfig \"%s\" \"%s\"", name, value)));
  };
  EXPECT_THAT(
      standin::AwaitCalls(4),
      ElementsAre(stores(kDecision, L"update"), stores(kTimestamp, L"33000000000"),
                  stores(kSuppression, L"true"), Field(&standin::Call::file, kUpdateChecker)));
  EXPECT_EQ(PendingAnswer(), L"");
}

TEST_F(ExpirationPrompt, AtLowIntegrityTheLauncherAsksAndStores) {
  InstallWithoutControlPanel();
  const auto low = PretendIntegrity(SECURITY_MANDATORY_LOW_RID, browser_.library());
  const struct {
    DWORD exitCode;
    std::string page;
    const wchar_t* pending;
  } kCases[] = {
      {1, Redirect(), L""},
      {5, "refused", L""},
      {3, "runs", L""},
      {7, "refused", L"block 33000000000 false"},
  };
  for (const auto& [exitCode, page, pending] : kCases) {
    standin::Answer(L"-sled", exitCode);
    EXPECT_EQ(Visit(), page) << exitCode;
    EXPECT_EQ(PendingAnswer(), pending) << exitCode;
  }
  EXPECT_EQ(TakeToolkitCalls(), L"");
}

TEST_F(ExpirationPrompt, APageThatIsClosedDuringTheQuestionIsLeftAlone) {
  InstallWithoutControlPanel();
  for (const wchar_t* answer : {L"100", L"300"}) {
    ClearDeploymentStores();
    SetToolkitAnswer(answer);
    const browser::Host::InstanceKey key = browser_.host().OpenInstance();
    const NPP npp = browser_.host().HandleOf(key);
    void* ended = nullptr;
    DuringTheQuestion([&] {
      browser_.plugin().destroy(npp, nullptr);
      ended = npp->pdata;
      browser_.host().CloseInstance(key, [] {});
      SetToolkitAnswer(L"301");
      EXPECT_EQ(Visit(), "runs") << "another page, opened meanwhile";
    });
    EXPECT_EQ(browser_.plugin().newp(nullptr, npp, 1, 0, nullptr, nullptr, nullptr),
              NPERR_NO_ERROR);
    EXPECT_EQ(TakeToolkitCalls(), L"22");
    EXPECT_EQ(npp->pdata, ended) << "an instance for the ended page";
    EXPECT_THAT(browser_.host().Navigations(key), IsEmpty());
    EXPECT_NE(PendingAnswer(), L"");
  }
}

}  // namespace
}  // namespace lumo
