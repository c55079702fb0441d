/*
 * Shows a download's progress in a modal dialog on a thread of its own, while the download reports
 * through the listener's methods. startDownload starts that thread, onProgress stores the counts
 * under lock_, and the dialog's timer copies and shows them. Two events join the two sides:
 * endEvent_ says that the download is over, and closedEvent_ that the dialog's thread is done. A
 * started download must be followed by endDownload, which closes the dialog and waits for its
 * thread.
 */
#include "installer/ui/download_dialog.h"

#include <commctrl.h>
#include <wininet.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "installer/ui/messages.h"
#include "installer/ui/time_remaining.h"
#include "platform/environment.h"
#include "platform/guard.h"
#include "platform/scope_exit.h"
#include "platform/threads.h"
#include "resources/resource_ids.h"

namespace lumo {
namespace {

constexpr UINT_PTR kTimerId = 1000;
constexpr UINT kTimerMilliseconds = 500;
// Also the end of a progress bar's default range, so a percentage can serve as the position.
constexpr uint64_t kFullBar = 100;

DWORD ReportInternetError(HINTERNET request, DWORD error) {
  switch (error) {
    case ERROR_INTERNET_TIMEOUT:
      ShowMessageBox(LoadResourceString(IDS_REQUEST_TIMEOUT), IDS_CAPTION_ERROR, MB_OK);
      return DownloadListener::kResend;
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
    case ERROR_INTERNET_CANNOT_CONNECT:
      ShowMessageBox(LoadResourceString(IDS_CONNECTION_SETTINGS), IDS_CAPTION_ERROR, MB_OK);
      return DownloadListener::kResend;
    default:
      // The user's choice goes back to the caller as it is, so the answer here need not be
      // kResend.
      return InternetErrorDlg(nullptr, request, error,
                              FLAGS_ERROR_UI_FILTER_FOR_ERRORS |
                                  FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS |
                                  FLAGS_ERROR_UI_FLAGS_GENERATE_DATA,
                              nullptr);
  }
}

}  // namespace

// Both events are manual-reset, so a wait leaves them set for the next one to look. closedEvent_
// starts set because no dialog is open yet.
CDownloadDialog::CDownloadDialog()
    : BannerDialog(IDD_DOWNLOAD, IDC_DOWNLOAD_BANNER, IDB_DOWNLOAD_BANNER),
      endEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      closedEvent_(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {
  if (!endEvent_ || !closedEvent_) throw std::runtime_error("No event for the progress dialog.");
}

// Setting the environment variable gives manifests a dialog too.
bool CDownloadDialog::isSilent(const DownloadRequest& request) {
  return request.getKind() == DownloadKind::kManifest &&
         !IsEnvironmentSet(L"DISABLE_SILENT_DOWNLOAD");
}

bool CDownloadDialog::startDownload(const DownloadRequest& request) {
  // Only the address is kept, and the dialog's thread reads through it, so the request must live
  // until endDownload returns.
  request_ = &request;
  {
    const std::lock_guard lock(lock_);
    // This puts the phases back to their defaults as well, so setTwoPhaseProgress has an effect
    // only when called afterwards.
    progress_ = {.startTime = std::time(nullptr)};
  }
  if (isSilent(request)) return true;

  // Both are cleared before the thread starts. Otherwise the new dialog could take the last
  // download's end for its own and close at once, or endDownload could return while it is still
  // open.
  ResetEvent(endEvent_.get());
  ResetEvent(closedEvent_.get());
  const bool started = Guarded(false, [&] { return StartThread([this] { DialogThreadProc(); }); });
  // No thread will set it now, and endDownload would wait for ever.
  if (!started) SetEvent(closedEvent_.get());
  return started;
}

// With no dialog, as after a silent or a refused start, there is nothing to post or to wait for.
void CDownloadDialog::endDownload(const DownloadRequest& /*request*/) {
  setCancelAction(nullptr);
  // Set before the window is looked up, while OnInitDialog publishes its window before it checks
  // the event. Whichever side comes second therefore notices the other, and the dialog cannot miss
  // the end.
  SetEvent(endEvent_.get());
  {
    const std::lock_guard lock(lock_);
    // Posted under the lock: WM_DESTROY needs the same lock to withdraw the window, so the handle
    // cannot go stale in between.
    if (openDialog_) PostMessageW(openDialog_, WM_COMMAND, IDOK, 0);
  }
  WaitDispatchingMessages(closedEvent_.get());
}

void CDownloadDialog::onProgress(const DownloadRequest& /*request*/, uint32_t done,
                                 uint32_t total) {
  const std::lock_guard lock(lock_);
  // With two phases and a total of 100, 30 done counts as 30 of 200 in phase 0 and as 130 of 200
  // in phase 1.
  progress_.done = total * progress_.phase + done;
  progress_.total = total * progress_.phaseCount;
}

// Shows one box at most. The answer is kResend on every path but one: an Internet error of
// something other than a manifest, where ReportInternetError decides.
DWORD CDownloadDialog::onError(const DownloadRequest& request, DownloadError error, void* handle,
                               DWORD code) {
  if (error == DownloadError::kManifestFailed) {
    ShowMessageBox(FormatResourceString(IDS_CANNOT_DOWNLOAD, request.getUrl()), IDS_CAPTION_ERROR,
                   MB_ICONERROR);
  }
  // That box is all that the user hears of a manifest's troubles.
  if (request.getKind() == DownloadKind::kManifest) return kResend;

  if (error == DownloadError::kInternet) return ReportInternetError(handle, code);
  if (error == DownloadError::kNotExecutable) {
    ShowMessageBox(
        FormatResourceString(IDS_NOT_AN_INSTALLER, request.getFileName(), request.getHost()),
        IDS_CAPTION_ERROR, MB_ICONERROR);
  } else if (error == DownloadError::kHttpStatus && code == 0) {
    ShowMessageBox(FormatResourceString(IDS_UNKNOWN_ERROR, code), IDS_CAPTION_UNKNOWN_ERROR,
                   MB_ICONINFORMATION);
  }
  return kResend;
}

void CDownloadDialog::setTwoPhaseProgress() {
  const std::lock_guard lock(lock_);
  progress_.phase = 0;
  progress_.phaseCount = 2;
}

void CDownloadDialog::DialogThreadProc() {
  // Set however DoModal ends, even if no dialog came up, since endDownload waits for it.
  const ScopeExit closed([&] { SetEvent(closedEvent_.get()); });
  DoModal();
}

INT_PTR CDownloadDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) OnTimer();
  // The handle is withdrawn while it is still valid, before Windows can give it to another window.
  if (message == WM_DESTROY) Publish(nullptr);
  return BannerDialog::OnMessage(message, wParam, lParam);
}

// Tells endDownload which window to post to.
void CDownloadDialog::Publish(HWND dialog) {
  const std::lock_guard lock(lock_);
  openDialog_ = dialog;
}

void CDownloadDialog::OnInitDialog() {
  Publish(window());
  // A download that ended before that had no window to tell.
  if (WaitForSingleObject(endEvent_.get(), 0) == WAIT_OBJECT_0) return Close(IDOK);

  const bool isGx = request_->getKind() == DownloadKind::kGxRuntime;
  SetText(IDC_DOWNLOAD_TITLE, LoadResourceString(isGx ? IDS_DOWNLOADING_GX : IDS_DOWNLOADING));
  SetText(IDC_DOWNLOAD_NAME, request_->getName());
  SetText(IDC_DOWNLOAD_FROM, request_->getServer());
  SetTimer(window(), kTimerId, kTimerMilliseconds, nullptr);
}

HBRUSH CDownloadDialog::OnCtlColorStatic(HDC device, int control) {
  // Static, because UseFont remembers a font by the address of its choice, which must be the same
  // at each paint.
  static constexpr FontChoice kTitleFont = {L"MS Shell Dlg", 10};
  static constexpr FontChoice kLabelFont = {L"MS Shell Dlg", 8};
  static constexpr FontChoice kTimeFont = {L"MS Shell Dlg", 6};

  switch (control) {
    case IDC_DOWNLOAD_TITLE:
      UseFont(device, control, kTitleFont);
      return StockBrush(WHITE_BRUSH);
    case IDC_DOWNLOAD_NAME_LABEL:
    case IDC_DOWNLOAD_FROM_LABEL:
      UseFont(device, control, kLabelFont);
      return nullptr;
    case IDC_DOWNLOAD_TIME:
      UseFont(device, control, kTimeFont);
      return nullptr;
    default:
      return nullptr;
  }
}

void CDownloadDialog::OnTimer() {
  // One copy under the lock keeps done and total from the same report, and leaves the lock free
  // while the controls are updated.
  const Progress now = [&] {
    const std::lock_guard lock(lock_);
    return progress_;
  }();
  // Until something has arrived there is nothing to estimate from, and a total of zero could not
  // be divided by.
  if (now.done == 0 || now.total == 0) return;

  // 130 of 200 gives 65. A count beyond the total stays at 100.
  const uint64_t percent = std::min(now.done * kFullBar / now.total, kFullBar);
  PostMessageW(Control(IDC_DOWNLOAD_PROGRESS), PBM_SETPOS, percent, 0);
  const double elapsed = std::difftime(std::time(nullptr), now.startTime);
  SetText(IDC_DOWNLOAD_TIME, DescribeTimeRemaining(elapsed, now.done, now.total));
}

// The dialog stays up, disabled, until the download has really stopped.
void CDownloadDialog::CloseAfterDownload(int result) {
  EnableWindow(window(), FALSE);
  CancelDownload();
  // endDownload sets this event and then waits for the dialog's thread in its turn, so this wait
  // must come after the cancelling and before the close.
  WaitDispatchingMessages(endEvent_.get());
  KillTimer(window(), kTimerId);
  Close(result);
}

}  // namespace lumo
