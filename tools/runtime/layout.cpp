/*
 * Writes a runtime's files from the embedded images and then the registry keys that point to them.
 * Install runs the four steps in turn, and each takes its paths and versions from the same
 * Runtime, so the keys name the directory the files went to. Files go through WriteNewFile, and
 * registry values through Require. A step that fails throws and undoes nothing, so the earlier
 * steps' files and keys remain.
 */
#include "tools/runtime/layout.h"

#include <stdexcept>

#include "common/plugin_ids.h"
#include "common/registry_names.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tools/runtime/images.h"

namespace lumo::standin {
namespace {

struct Binary {
  const wchar_t* file;
  std::string_view (*image)();
};

// Each path starts with a backslash because it is appended directly to the home directory, which
// has none at its end.
constexpr Binary kBinaries[] = {
    {kLauncherFile, ProgramImage},
    {L"\\bin\\lumow.exe", ProgramImage},
    {L"\\bin\\lumows.exe", ProgramImage},
    {L"\\bin\\lp2launcher.exe", ProgramImage},
    {L"\\bin\\verguard.exe", ProgramImage},
    {kVmFile, LibraryImage},
    {L"\\bin\\dplcore.dll", CoreLibraryImage},
    {L"\\bin\\lp2iexp.dll", LibraryImage},
    {L"\\bin\\lp2svsel.dll", LibraryImage},
    {L"\\bin\\vcruntime140.dll", LibraryImage},
    {L"\\bin\\wsprobe.dll", LibraryImage},
    {L"\\bin\\lumocplVelmor80.cpl", LibraryImage},
    {L"\\bin\\plugin2\\nplp2.dll", LibraryImage},
    {L"\\bin\\vizadizo\\deployLumo1.dll", LibraryImage},
    {L"\\bin\\vizadizo\\npDeployLumo1.dll", LibraryImage},
};

// Only ever looked for, so they are empty.
constexpr const wchar_t* kArchives[] = {L"\\lib\\dplcore.jar", L"\\lib\\plgcore.jar"};

// Turns a failed write into an exception that names the path or value concerned.
void Require(bool written, const std::wstring& what) {
  if (!written) throw std::runtime_error("Cannot write " + ToNarrow(what, Encoding::kUtf8));
}

// The runtime's view applies to each key made here under HKEY_LOCAL_MACHINE, so one Runtime keeps
// them together in one registry view.
RegKey CreateKey(const Runtime& runtime, const std::wstring& path) {
  return RegKey::Create(HKEY_LOCAL_MACHINE, path, kReadWrite, runtime.view);
}

void Write(const RegKey& key, const std::wstring& name, const std::wstring& text) {
  Require(key.WriteString(name, text) == ERROR_SUCCESS, name + L" = " + text);
}

}  // namespace

void LayFiles(const Runtime& runtime) {
  for (const auto& [file, image] : kBinaries) {
    WriteNewFile(runtime.home + file, image());
    // Stamping changes the file on disk, so it must follow the write. The write has just made a
    // new file, so no hard link's other names are changed.
    StampVersion(runtime.home + file, FileVersionOf(runtime.pluginVersion));
  }
  for (const wchar_t* archive : kArchives) WriteNewFile(runtime.home + archive, {});
  if (!runtime.gxVersion.empty()) {
    WriteNewFile(runtime.home + L"\\lib\\lumogx.properties",
                 "lumogx.runtime.version=" + ToNarrow(runtime.gxVersion, Encoding::kUtf8) + "\r\n");
  }
}

void WriteRuntimeKeys(const Runtime& runtime) {
  const RegKey key = CreateKey(runtime, RuntimeKey(runtime.version));
  Write(key, kLumoHome, runtime.home);
  Write(key, kRuntimeLib, runtime.home + kVmFile);
  Write(CreateKey(runtime, kRuntimesKey), kCurrentVersion, runtime.version);
}

void WritePluginKeys(const Runtime& runtime) {
  const RegKey key = CreateKey(runtime, PluginKey(runtime.pluginVersion));
  Write(key, kLumoHome, runtime.home);
  Require(key.WriteDword(kUseNewLumoPlugin, 1) == ERROR_SUCCESS, kUseNewLumoPlugin);
  Write(CreateKey(runtime, WebStartKey(runtime.pluginVersion)), kWebStartHome, runtime.Bin());
}

void WriteBrowserKeys(const Runtime& runtime) {
  Write(CreateKey(runtime, kRuntimesKey), kBrowserLumoVersion, runtime.pluginVersion);
  Write(CreateKey(runtime, kWebStartsKey), kCurrentVersion, runtime.pluginVersion);
  Write(CreateKey(runtime, MozillaPluginKey(LumoPluginId(), runtime.pluginVersion)), L"Path",
        runtime.Bin() + L"\\plugin2\\nplp2.dll");
  // The empty name sets the key's default value. The quotes keep a program path or a file name
  // with spaces in one piece.
  Write(RegKey::Create(HKEY_CLASSES_ROOT, L"JNLPFile\\Shell\\Open\\Command"), L"",
        Concat(L"\"", runtime.Bin(), L"\\lumows.exe\" \"%1\""));
}

// Returns a copy, since the argument may be a temporary that is gone after the call.
Runtime Install(const Runtime& runtime) {
  LayFiles(runtime);
  WriteRuntimeKeys(runtime);
  WritePluginKeys(runtime);
  WriteBrowserKeys(runtime);
  return runtime;
}

void WriteNewFile(const std::wstring& path, std::string_view bytes) {
  // Makes the parents from the top down: for C:\a\b.dll it tries "C:" and then "C:\a". Results are
  // ignored because a directory that exists also fails; one that is really missing makes
  // CreateFileW fail below.
  for (size_t end = 0; (end = path.find(L'\\', end + 1)) != std::wstring::npos;) {
    CreateDirectoryW(path.substr(0, end).c_str(), nullptr);
  }
  // Never in place: what is there may be a hard link that other machines share.
  DeleteFileW(path.c_str());
  // CREATE_NEW fails if the old file could not be deleted, so that case throws as well. The handle
  // closes on return, before a caller stamps the file.
  const UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  Require(file && WriteAll(file.get(), bytes), path);
}

void PutProgram(const std::wstring& path) {
  WriteNewFile(path, ProgramImage());
}

void PutLibrary(const std::wstring& path) {
  WriteNewFile(path, LibraryImage());
}

void PutLibrary(const std::wstring& path, FileVersion version) {
  PutLibrary(path);
  StampVersion(path, version);
}

}  // namespace lumo::standin
