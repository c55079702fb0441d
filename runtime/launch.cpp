#include "runtime/launch.h"

#include <utility>

#include "common/dotted_version.h"
#include "common/modules.h"
#include "common/process.h"
#include "common/product.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "runtime/settings.h"
#include "runtime/unsafe_chars.h"

namespace lumo {
namespace {

constexpr wchar_t kJnlpCommandKey[] = L"JNLPFile\\Shell\\Open\\Command";

// The text before the marker's first occurrence; empty when there is none.
std::wstring_view Before(std::wstring_view text, std::wstring_view marker) {
  return Contains(text, marker) ? text.substr(0, text.find(marker)) : std::wstring_view();
}

// The quoted path of lumows.exe, from the command that opens JNLP files; empty when it has none.
std::wstring WebStartCommandOf(std::wstring_view association) {
  if (Contains(association, kWebStartName)) return std::wstring(Before(association, L" \"%1\""));
  const std::wstring_view directory = Before(association, kPluginLauncherName);
  return directory.empty() ? L"" : Concat(directory, kWebStartName, L"\"");
}

// The toolkit's control lies in a folder of its own below the runtime's bin directory.
std::wstring PluginLauncherDirectory() {
  if (const auto directory = GetModuleDirectory(L"deployLumo1.dll", PathForm::kLong)) {
    return std::wstring(Before(*directory, L"\\vizadizo"));
  }
  return GetModuleDirectory(kIEPluginName, PathForm::kLong).value_or(L"");
}

LaunchResult StartLauncher(const std::wstring& launcher, std::wstring_view command,
                           std::wstring_view launchFile) {
  const std::wstring commandLine = Concat(command, L" -nocodebase ", QuoteArgument(launchFile));
  return CreateProcessChecked(launcher, commandLine) ? LaunchResult::kStarted
                                                     : LaunchResult::kLauncherNotStarted;
}

// Gives what went wrong, if anything did.
std::optional<LaunchResult> WriteLaunchFile(const std::wstring& path, std::wstring_view text) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LaunchResult::kFileNotOpened;
  if (!WriteAll(file.get(), BytesOf(text))) return LaunchResult::kFileNotWritten;
  if (!CloseFile(std::move(file))) return LaunchResult::kFileNotClosed;
  return std::nullopt;
}

}  // namespace

LaunchResult LaunchWithLaunchFile(std::optional<std::wstring_view> jnlpHref,
                                  std::wstring_view docBase, std::wstring_view embedded,
                                  const LaunchParams& params) {
  if (!jnlpHref) return LaunchResult::kNoUrl;
  if (HasUnsafeChars(*jnlpHref) || HasUnsafeChars(docBase) || HasUnsafeChars(embedded)) {
    return LaunchResult::kUnsafeCharacters;
  }
  if (!IsWebStart10_4OrLater()) return LaunchResult::kWebStartTooOld;

  const auto directory = TempDirectory();
  const auto path = directory ? CreateTempFile(*directory, L"JNLP") : std::nullopt;
  if (!path) return LaunchResult::kNoTempFile;
  const std::wstring text = FormatLaunchFile(*jnlpHref, docBase, embedded, params);
  if (const auto failure = WriteLaunchFile(*path, text)) return *failure;

  return params.launcherKind == LauncherChoice::kPlugin ? StartPluginLauncher(*path)
                                                        : StartWebStartLauncher(*path);
}

bool IsWebStart10_4OrLater() {
  const std::wstring version = GetWebStartVersion();
  return !version.empty() && IsVersionAtLeast(version, L"10.4.0");
}

LaunchResult StartWebStartLauncher(std::wstring_view launchFile) {
  const auto association = RegKey::Open(HKEY_CLASSES_ROOT, kJnlpCommandKey).ReadSz(L"", MAX_PATH);
  const std::wstring command = WebStartCommandOf(association.value_or(L""));
  if (command.size() < 2) return LaunchResult::kNoLauncherCommand;
  // Any other would be looked for in the current directory or from the drive's root.
  const std::wstring launcher = command.substr(1, command.size() - 2);
  if (!IsFullPath(launcher)) return LaunchResult::kNoLauncherCommand;
  return StartLauncher(launcher, command, launchFile);
}

LaunchResult StartPluginLauncher(std::wstring_view launchFile) {
  const std::wstring directory = PluginLauncherDirectory();
  if (directory.empty()) return LaunchResult::kNoPluginLauncher;
  const std::wstring launcher = Concat(directory, L"\\", kPluginLauncherName);
  return StartLauncher(launcher, QuoteArgument(launcher) + L" -securelws ", launchFile);
}

}  // namespace lumo
