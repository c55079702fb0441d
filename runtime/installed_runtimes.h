// The runtimes on this machine. Nothing is remembered, so an installer's work shows at the next
// call, and any thread may ask. What cannot be found is the empty text or the empty record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct DeployRecord {
  DeployRecord() = default;
  DeployRecord(std::wstring versionKey, std::wstring gxVersion, std::wstring directory,
               bool browserDefault, bool running);
  // Looks up the rest.
  DeployRecord(std::wstring_view versionKey, bool browserDefault);

  const std::wstring& getVersion() const { return version; }
  const std::wstring& getLumogxVersion() const { return lumogxVersion; }
  const std::wstring& getHome() const { return home; }
  bool isValid() const { return !version.empty() && !home.empty(); }

  bool operator==(const DeployRecord&) const = default;

  std::wstring version;  // the name of the runtime's key
  std::wstring lumogxVersion;
  std::wstring home;
  bool isBrowserDefault = false;
  bool isRunning = false;  // in this process
};

// Whether the version's key names a home that holds both the launcher and the VM.
bool IsRuntimeInstalled(std::wstring_view version);

// The home of an installed runtime. Families such as 1.6, and versions below 1.3.1, have none.
std::wstring GetRuntimeHome(std::wstring_view version);

// The greatest version that has a home, in text order: 1.6.0_9 ranks above 1.6.0_10.
std::wstring FindHighestInstalledRuntime();

// The version of the GX runtime that comes with that runtime.
std::wstring GetRuntimeLumoGxVersion(std::wstring_view version);

// The home of the runtime that browsers use, and of the one that is loaded in this process.
std::wstring GetBrowserRuntimeHome();
std::wstring GetRunningRuntimeHome();

// One record for each version that has a home, in the registry's order.
std::vector<DeployRecord> ListInstalledRuntimes();

// The first of those records that is so marked.
DeployRecord GetBrowserRuntimeRecord();
DeployRecord GetRunningRuntimeRecord();

}  // namespace lumo
