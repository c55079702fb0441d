#include "installer/install_engine.h"

#include <windows.h>

#include <urlmon.h>

#include <optional>
#include <utility>

#include "installer/download_task.h"
#include "installer/install_registry.h"
#include "installer/install_settings.h"
#include "installer/installer_file.h"
#include "installer/manifest_file.h"
#include "installer/prerequisites.h"
#include "installer/ui/outdated_dialog.h"
#include "installer/ui/ui_toolkit.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/library.h"
#include "platform/modal_dialog.h"
#include "platform/paths.h"
#include "platform/scope_exit.h"
#include "platform/threads.h"
#include "resources/resource_ids.h"
#include "runtime/installed_runtimes.h"

namespace lumo {
namespace {

using enum InstallStatus;

// The family whose security baseline every machine is brought up to.
constexpr wchar_t kCurrentFamily[] = L"1.8.0";

// The file, once downloaded and accepted, stays in `held`, where nobody else can change it.
DownloadResult Download(const DownloadRequest& request, const std::wstring& target,
                        UniqueHandle& held) {
  DownloadTask task(UIToolkit::getInstance().getDownloadListener(), request, target);
  const DownloadResult result = task.download();
  held = task.takeHeldFile();
  return result;
}

// One run of a worker. Its temporary files go with it, however it ends.
class InstallJob {
 public:
  explicit InstallJob(const InstallRequest& request) : request_(request) {}
  InstallJob(const InstallJob&) = delete;
  InstallJob& operator=(const InstallJob&) = delete;
  ~InstallJob() {
    checkedInstaller_.reset();  // which would keep the file from being deleted
    if (installerPath_) Guarded([&] { DeleteInstallerFiles(*installerPath_); });
  }

  InstallStatus Run() {
    for (const auto step : {&InstallJob::CheckManifestUrl, &InstallJob::CheckMachine,
                            &InstallJob::ReserveInstallerPath, &InstallJob::ReadManifest,
                            &InstallJob::CheckAlreadyInstalled, &InstallJob::ApplySecurityBaseline,
                            &InstallJob::DownloadInstaller}) {
      if (const Verdict verdict = (this->*step)()) return *verdict;
    }
    return Install();
  }

 private:
  // The status with which a step ends the install; nothing to go on.
  using Verdict = std::optional<InstallStatus>;
  static constexpr std::nullopt_t kGoOn = std::nullopt;

  bool ShowsMessages() const {
    return !InstallRegistry::instance().allCallersSuppressUI(request_.versionKey);
  }

  Verdict CheckManifestUrl() {
    if (IsValidURL(nullptr, request_.manifestUrl.c_str(), 0) != S_OK) return kFailed;
    return kGoOn;
  }

  Verdict CheckMachine() {
    if (const Prerequisites met = CheckPrerequisites(); !met.admin || !met.cpu) {
      if (ShowsMessages()) ShowPrerequisiteReport(met);
      return kPrerequisitesNotMet;
    }
    if (!HasEnoughMemory() && ShowsMessages() && ShowMemoryWarning()) return kFailed;
    return kGoOn;
  }

  Verdict ReserveInstallerPath() {
    installerPath_ = ChooseInstallerTempPath();
    if (!installerPath_) return kFailed;
    return kGoOn;
  }

  Verdict ReadManifest() {
    // Without a file to write to, it is the download that fails and says so.
    const std::wstring path = CreateTempFile(TempDirectory().value_or(L""), L"tmp").value_or(L"");
    const ScopeExit remove([&] { DeleteFileW(path.c_str()); });
    UniqueHandle held;  // until the selection has read it, and let go of before it is deleted
    if (Download({DownloadKind::kManifest, request_.manifestUrl}, path, held) !=
        DownloadResult::kDownloaded) {
      return kDownloadFailed;
    }

    selection_ = SelectManifestEntry(path, request_.versionKey, request_.gxRequirement);
    held.reset();
    if (selection_.result == SelectionResult::kWrongRoot && ShowsMessages()) {
      ShowSimpleDialog(IDD_CANNOT_PARSE);
    }
    if (selection_.result != SelectionResult::kSelected) return kFailed;
    // A build suffix such as "-b05" is no part of a runtime's key.
    selection_.version = selection_.version.substr(0, selection_.version.find(L'-', 1));
    return kGoOn;
  }

  Verdict CheckAlreadyInstalled() {
    if (!GetRuntimeHome(selection_.version).empty()) return kInstalled;
    return kGoOn;
  }

  // A machine below the current baseline gets that baseline, whatever the page asked for. On any
  // other, the user decides about a version that is below the baseline of its own family.
  Verdict ApplySecurityBaseline() {
    if (GetNoDownloadWarning()) return kGoOn;
    const SecurityBaselineMap& baselines = selection_.baselines;

    const auto current = baselines.find(kCurrentFamily);
    if (current != baselines.end() && FindHighestInstalledRuntime() < current->first) {
      selection_.version = current->first;
      selection_.url = BundleUrl(current->second);
      return kGoOn;
    }

    const auto own = baselines.find(selection_.version);
    if (own == baselines.end() || selection_.version >= own->first) return kGoOn;
    if (CSBDialog(selection_.version, own->second).DoModal() != IDOK) return kDeclined;
    return kGoOn;
  }

  Verdict DownloadInstaller() {
    const std::wstring name =
        request_.silent ? L"" : LoadResourceString(IDS_RUNTIME_NAME) + L" " + selection_.version;
    const DownloadResult result = Download({DownloadKind::kRuntime, selection_.url, name},
                                           *installerPath_, checkedInstaller_);
    if (result == DownloadResult::kDownloaded) return kGoOn;
    return result == DownloadResult::kCancelled ? kDeclined : kDownloadFailed;
  }

  InstallStatus Install() {
    const DWORD exitCode =
        RunInstaller(*installerPath_, selection_.arguments, std::move(checkedInstaller_));
    installerPath_.reset();  // the name is free again, and may already be another install's
    if (exitCode == 0) WriteRequestedList();
    return StatusOfExitCode(exitCode);
  }

  const InstallRequest& request_;
  std::optional<std::wstring> installerPath_;
  UniqueHandle checkedInstaller_;  // from its checks until it runs
  Selection selection_{SelectionResult::kNoEntry};
};

// One worker: the install for which it was started, and then those that wait their turn.
void ServeInstalls(const InstallRequest& first) {
  InstallRegistry& registry = InstallRegistry::instance();
  InstallThreadProc(first);
  while (const std::optional<InstallRequest> next = registry.nextTurn()) InstallThreadProc(*next);
}

}  // namespace

bool StartInstall(std::unique_ptr<InstallCallback> callback) {
  if (!callback) return false;
  const InstallRequest request = callback->request();
  InstallRegistry& registry = InstallRegistry::instance();
  if (!registry.addRequest(std::move(callback), request.versionKey)) return true;

  const bool started =
      Guarded(false, [&] { return StartThread([request] { ServeInstalls(request); }); });
  if (!started) registry.forget(request.versionKey);
  return started;
}

InstallStatus InstallThreadProc(const InstallRequest& request) {
  InstallRegistry& registry = InstallRegistry::instance();
  const InstallStatus status = Guarded(kFailed, [&] {
    registry.setState(request.versionKey, kInProgress);
    return InstallJob(request).Run();
  });
  registry.setState(request.versionKey, status);
  return status;
}

}  // namespace lumo
