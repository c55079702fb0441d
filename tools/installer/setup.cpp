#include "tools/installer/setup.h"

#include <shellapi.h>

#include <stdexcept>

#include "common/registry_names.h"
#include "runtime/plugin_versions.h"
#include "tools/installer/command_queue.h"

namespace lumo::standin {
namespace {

void Require(bool done, const char* failure) {
  if (!done) throw std::runtime_error(failure);
}

// The driver's commands wait until nothing of the runtime is loaded any more.
template <typename Driver>
bool Drive(const Runtime& runtime, Driver driver) {
  CommandQueue commands;
  Library core = LoadDeployCore(runtime);
  const bool succeeded = driver(commands.buffer());
  core.reset();
  return commands.CarryOut() && succeeded;
}

// The newest of the other runtimes becomes the current one.
void DeleteRuntimeKeys(const Runtime& runtime) {
  const RegKey runtimes = RegKey::Open(HKEY_LOCAL_MACHINE, kRuntimesKey, kReadWrite);
  Require(IsGone(runtimes.DeleteTree(runtime.version)), "The runtime's key cannot be deleted.");
  const auto newest = getLatestInstalledVersion(VersionKind::kRuntime);
  Require(IsGone(newest ? runtimes.WriteString(kCurrentVersion, *newest)
                        : runtimes.DeleteValue(kCurrentVersion)),
          "The current version cannot be changed.");
}

void DeleteFiles(const Runtime& runtime) {
  const std::wstring list = runtime.home + L'\0';
  SHFILEOPSTRUCTW deletion{};
  deletion.wFunc = FO_DELETE;
  deletion.pFrom = list.c_str();
  deletion.fFlags = FOF_NO_UI;
  Require(SHFileOperationW(&deletion) == 0, "The runtime's files cannot be deleted.");
}

}  // namespace

bool InstallRuntime(const Runtime& runtime, const InstallHints* hints) {
  LayFiles(runtime);
  WriteRuntimeKeys(runtime);
  return Drive(runtime, [&](CommandBuffer* commands) {
    return hints ? RegisterDeployEx(hints, commands) : RegisterDeploy(commands);
  });
}

bool RemoveRuntime(const Runtime& runtime, const InstallHints* hints) {
  const bool unregistered = Drive(runtime, [&](CommandBuffer* commands) {
    // First, or the library would take this runtime for one that remains.
    DeleteRuntimeKeys(runtime);
    return hints ? UnRegisterDeployEx(hints, commands) : UnregisterDeploy(commands);
  });
  DeleteFiles(runtime);
  return unregistered;
}

Library LoadDeployCore(const Runtime& runtime) {
  Library core(LoadLibraryW((runtime.Bin() + L"\\dplcore.dll").c_str()));
  Require(static_cast<bool>(core), "The runtime's dplcore.dll cannot be loaded.");
  return core;
}

}  // namespace lumo::standin
