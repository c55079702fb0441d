// Lets code in a Lumo runtime that this process hosts observe downloads, and answer for the user.
#pragma once

#include <atomic>

#include "installer/download_listener.h"
#include "platform/lni.h"

namespace lumo {

void SetRuntimeVm(LniVm* vm);

// Null without a VM, and on a thread that the runtime doesn't know.
LniEnv* GetRuntimeEnv();

// Describes and clears the pending exception. False when there is none.
bool ClearRuntimeException(LniEnv* env);

// Passes each event on to an object of the class dtoolkit/DownloadListener. An event that doesn't
// reach the object, or at which it throws, is answered with false or 0.
class TestDownloadListener final : public DownloadListener {
 public:
  ~TestDownloadListener() { setListener(nullptr); }

  // Holds a reference to the object, in place of the previous one. Null stands for none.
  void setListener(LniObject object);

  bool startDownload(const DownloadRequest& request) override;
  void endDownload(const DownloadRequest& request) override;
  void onProgress(const DownloadRequest& request, uint32_t done, uint32_t total) override;
  DWORD onError(const DownloadRequest& request, DownloadError error, void* handle,
                DWORD code) override;

 private:
  std::atomic<LniObject> listenerObject_ = nullptr;
};

}  // namespace lumo
