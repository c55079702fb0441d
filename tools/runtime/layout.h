// Lays a stand-in runtime down, for the tests, the stand-in installer and the demo. A step that
// doesn't work throws. tools/runtime/calls.h tells what its programs and libraries were asked.
#pragma once

#include <string>
#include <string_view>

#include "common/product.h"
#include "platform/registry.h"
#include "tools/runtime/version_stamp.h"

namespace lumo::standin {

struct Runtime {
  std::wstring version = L"1.8.0_121";
  std::wstring pluginVersion = kPluginVersion;  // also Web Start's, and that of the files
  std::wstring home = L"C:\\Lumo\\lre" + version;
  std::wstring gxVersion = {};  // none by default
  RegView view = RegView::kDefault;

  std::wstring Bin() const { return home + kBinDirectory; }
};

// Each step alone. The first two are an installer's own work, and the others registration's.
void LayFiles(const Runtime& runtime);
// The runtime's key, and "CurrentVersion" above it.
void WriteRuntimeKeys(const Runtime& runtime);
// The plug-in version's key and Web Start's.
void WritePluginKeys(const Runtime& runtime);
// Makes it the browsers' runtime, the current Web Start, and the one that opens JNLP files.
void WriteBrowserKeys(const Runtime& runtime);

// All four steps. Gives the runtime back: Install({.version = L"1.6.0_20"}).home
Runtime Install(const Runtime& runtime = {});

// Makes the directories above the file, too.
void WriteNewFile(const std::wstring& path, std::string_view bytes);

// One stand-in anywhere. Without a version it has no resource.
void PutProgram(const std::wstring& path);
void PutLibrary(const std::wstring& path);
void PutLibrary(const std::wstring& path, FileVersion version);

}  // namespace lumo::standin
