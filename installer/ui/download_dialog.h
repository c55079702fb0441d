#pragma once

#include <windows.h>

#include <cstdint>
#include <ctime>

#include "installer/download_listener.h"
#include "installer/ui/banner_dialog.h"
#include "platform/critical_section.h"
#include "platform/handles.h"

namespace lumo {

// The listener that the user sees. From startDownload to endDownload it shows the progress dialog,
// on a thread of its own, and it turns errors into message boxes.
class CDownloadDialog final : public DownloadListener, private BannerDialog {
 public:
  // Throws when Windows has no events to give.
  CDownloadDialog();

  // A manifest is fetched without the dialog, unless DISABLE_SILENT_DOWNLOAD is set.
  static bool isSilent(const DownloadRequest& request);

  bool startDownload(const DownloadRequest& request) override;
  // Returns once the dialog has closed, so that it can serve the next download.
  void endDownload(const DownloadRequest& request) override;
  void onProgress(const DownloadRequest& request, uint32_t done, uint32_t total) override;
  DWORD onError(const DownloadRequest& request, DownloadError error, void* handle,
                DWORD code) override;

  // Makes the running download the first half of the bar.
  void setTwoPhaseProgress();

 private:
  struct Progress {
    time_t startTime = 0;
    uint32_t done = 0;
    uint32_t total = 0;
    uint32_t phase = 0;
    uint32_t phaseCount = 1;
  };

  // These run on the dialog's thread.
  void DialogThreadProc();
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog() override;
  HBRUSH OnCtlColorStatic(HDC device, int control) override;
  void OnTimer();
  void OnOK() override { CloseAfterDownload(IDOK); }
  void OnCancel() override { CloseAfterDownload(IDCANCEL); }
  void CloseAfterDownload(int result);
  void Publish(HWND dialog);

  const UniqueHandle endEvent_;
  const UniqueHandle closedEvent_;  // set whenever no dialog thread is using this object
  const DownloadRequest* request_ = nullptr;

  CriticalSection lock_;  // guards the two below
  Progress progress_;
  HWND openDialog_ = nullptr;
};

}  // namespace lumo
