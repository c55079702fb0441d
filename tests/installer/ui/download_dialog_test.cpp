#include "installer/ui/download_dialog.h"

#include <commctrl.h>
#include <gmock/gmock.h>
#include <process.h>
#include <wininet.h>

#include <atomic>

#include "installer/ui/time_remaining.h"
#include "installer/ui/ui_toolkit.h"
#include "resources/resource_ids.h"
#include "tests/support/dialogs.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

using testing::IsEmpty;
using testing::StartsWith;

constexpr wchar_t kCaption[] = L"Downloading";

struct Task final : DownloadListener::CancelAction {
  void cancel() override { ++cancels; }
  std::atomic<int> cancels = 0;
};

void WaitForBar(const ShownDialog& dialog, LRESULT percent) {
  WaitUntil([&] {
    return SendDlgItemMessageW(dialog.window(), IDC_DOWNLOAD_PROGRESS, PBM_GETPOS, 0, 0) == percent;
  });
}

class DownloadDialog : public testing::Test {
 protected:
  CDownloadDialog& listener_ =
      dynamic_cast<CDownloadDialog&>(UIToolkit::getInstance().getDownloadListener());
  const DownloadRequest manifest_{DownloadKind::kManifest, L"http://a.example/100%s.xml"};
  const DownloadRequest runtime_{DownloadKind::kRuntime, L"https://b.example:8443/x/lre.exe",
                                 L"Lumo 8"};
  Task task_;
};

TEST_F(DownloadDialog, ShowsOneDownloadAfterAnother) {
  listener_.setCancelAction(&task_);
  ASSERT_TRUE(listener_.startDownload(runtime_));
  const ShownDialog first = WaitForDialog(kCaption);
  EXPECT_EQ(first.Describe(),
            L"Downloading | Downloading Lumo | Name: | Lumo 8 | From: | https://b.example");
  listener_.onProgress(runtime_, 75'000'000, 100'000'000);
  WaitForBar(first, 75);
  EXPECT_THAT(first.Text(IDC_DOWNLOAD_TIME), StartsWith(L"Estimated time remaining: "));
  listener_.setTwoPhaseProgress();
  listener_.onProgress(runtime_, 80, 100);
  WaitForBar(first, 40);
  listener_.endDownload(runtime_);
  EXPECT_THAT(OpenDialogs(), IsEmpty());
  EXPECT_EQ(task_.cancels, 0);

  const DownloadRequest gx(DownloadKind::kGxRuntime, L"http://c.example/gx.exe");
  ASSERT_TRUE(listener_.startDownload(gx));
  const ShownDialog second = WaitForDialog(kCaption);
  EXPECT_EQ(second.Describe(),
            L"Downloading | Downloading LumoGX | Name: | From: | http://c.example");
  listener_.onProgress(gx, 80, 100);
  WaitForBar(second, 80);
  listener_.endDownload(gx);
}

TEST_F(DownloadDialog, CancelStopsTheTaskAndWaitsForItsEnd) {
  listener_.setCancelAction(&task_);
  ASSERT_TRUE(listener_.startDownload(runtime_));
  const ShownDialog dialog = WaitForDialog(kCaption);
  dialog.Press(IDCANCEL);
  WaitUntil([&] { return task_.cancels > 0; });

  EXPECT_FALSE(IsWindowEnabled(dialog.window()));
  listener_.onProgress(runtime_, 1, 2);
  WaitForBar(dialog, 50);
  listener_.endDownload(runtime_);
  EXPECT_THAT(OpenDialogs(), IsEmpty());
  EXPECT_EQ(task_.cancels, 1);
}

TEST_F(DownloadDialog, ADownloadThatEndsBeforeItsWindowExistsLeavesNothingBehind) {
  const auto download = [&] {
    ASSERT_TRUE(listener_.startDownload(runtime_));
    listener_.endDownload(runtime_);
    EXPECT_THAT(OpenDialogs(), IsEmpty());
  };
  constexpr int kRounds = 40;
  download();
  const int handles = CountHandles();
  for (int i = 0; i < kRounds; ++i) download();
  EXPECT_LT(CountHandles(), handles + kRounds / 2);  // the last threads may still be ending
}

TEST_F(DownloadDialog, OnlyAShownDownloadNeedsAThread) {
  SWAP_IMPORT(_beginthreadex,
              [](void*, unsigned, unsigned (*)(void*), void*, unsigned, unsigned*) -> uintptr_t {
                return 0;
              });
  const auto starts = [&](const DownloadRequest& request) {
    const bool started = listener_.startDownload(request);
    listener_.endDownload(request);
    return started;
  };
  EXPECT_TRUE(starts(manifest_));
  EXPECT_FALSE(starts(runtime_));
  SetEnvironmentVariableW(L"DISABLE_SILENT_DOWNLOAD", L"1");
  EXPECT_FALSE(starts(manifest_));
}

TEST_F(DownloadDialog, TurnsErrorsIntoMessageBoxes) {
  using enum DownloadError;
  const std::wstring error = L"Error - Getting Installer | ";
  const struct {
    const DownloadRequest& request;
    DownloadError error;
    DWORD code;
    std::wstring box;  // how it begins; empty for none
  } cases[] = {
      {manifest_, kManifestFailed, 0,
       error + L"Unable to download http://a.example/100%s.xml for installation."},
      {manifest_, kInternet, ERROR_INTERNET_TIMEOUT, L""},
      {manifest_, kInternet, ERROR_INTERNET_INVALID_CA, L""},
      {manifest_, kHttpStatus, 0, L""},
      {runtime_, kNotExecutable, 200, error + L"\"lre.exe\" on b.example is not an installer.\n\n"},
      {runtime_, kInternet, ERROR_INTERNET_TIMEOUT, error + L"The server timed out"},
      {runtime_, kInternet, ERROR_INTERNET_NAME_NOT_RESOLVED, error + L"Deployment Toolkit cannot"},
      {runtime_, kInternet, ERROR_INTERNET_CANNOT_CONNECT, error + L"Deployment Toolkit cannot"},
      {runtime_, kHttpStatus, 404, L""},
      {runtime_, kHttpStatus, 0,
       L"Unknown Error - Deployment Toolkit | "
       L"An unknown error has been encountered:\n\nHTTP status code=0"},
  };
  // Windows' own dialog gets the remaining errors of an installer, and gives the answer.
  SWAP_IMPORT(InternetErrorDlg,
              [](HWND, HINTERNET, DWORD code, DWORD, void**) -> DWORD { return code + 1; });
  EXPECT_EQ(listener_.onError(runtime_, kInternet, nullptr, 12045), 12046u);

  DialogUser user;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.code);
    EXPECT_EQ(listener_.onError(each.request, each.error, nullptr, each.code), 0u);
    const auto seen = user.TakeSeen();
    ASSERT_EQ(seen.size(), each.box.empty() ? 0u : 1u);
    for (const std::wstring& box : seen) EXPECT_THAT(box, StartsWith(each.box));
  }
}

TEST(TimeRemaining, IsToldInTheUnitsThatItNeeds) {
  const std::pair<double, std::wstring> cases[] = {
      {7300, L"2 hours 1 minutes 40 seconds"},
      {3725.4, L"1 hour 2 minutes 5 seconds"},
      {3600, L"60 minutes 0 seconds"},
      {59, L"59 seconds"},
      {-5, L"0 seconds"},  // the clock was put back
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(DescribeTimeRemaining(seconds / 4, 1, 5), L"Estimated time remaining: " + text);
  }
  EXPECT_EQ(DescribeTimeRemaining(10, 15'000'001, 15'000'000), L"");
}

}  // namespace
}  // namespace lumo
