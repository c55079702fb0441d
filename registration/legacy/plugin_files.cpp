#include "registration/legacy/plugin_files.h"

#include <windows.h>

#include <span>
#include <vector>

#include "common/file_checks.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/version_resource.h"
#include "registration/legacy/setup_paths.h"
#include "registration/reboot_moves.h"

namespace lumo {
namespace {

constexpr std::wstring_view kPatterns[] = {L"npleg*.dll", L"nplumo*.dll", L"nplpi*.dll"};
constexpr size_t kComparedVersionLength = 5;

std::vector<std::wstring> FindPluginFiles(const std::wstring& folder,
                                          std::span<const std::wstring_view> patterns) {
  std::vector<std::wstring> names;
  for (const std::wstring_view pattern : patterns) {
    const auto found = FindFiles(Concat(folder, pattern));
    if (!found) continue;
    for (const auto& [name, attributes] : *found) {
      if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(name);
    }
  }
  return names;
}

// The copy takes the place of what is there, never goes into it: see RemoveFileName.
bool CopyOver(const std::wstring& source, const std::wstring& target) {
  return RemoveFileName(target) &&
         CopyFileW(source.c_str(), target.c_str(), /*bFailIfExists=*/TRUE);
}

// Whoever may write in the browser's folder may put a link in the place of its plugins folder,
// which would lead the copies and deletions elsewhere. Held, it stays the folder that was checked.
UniqueHandle HoldPluginsFolder(const std::wstring& folder) {
  return HoldDirectory(folder.ends_with(L'\\') ? folder.substr(0, folder.size() - 1) : folder);
}

bool DeleteNowOrAtReboot(const std::wstring& path) {
  return DeleteFileW(path.c_str()) || (IsFileLocked(path) && MoveFileAtReboot(path, std::nullopt));
}

}  // namespace

bool CopyLegacyPluginFiles(const std::wstring& home, const std::wstring& folder, SetupMode mode) {
  const auto bin = PathBelow(home, L"bin\\");
  if (!bin) return false;

  const bool strict = mode == SetupMode::kStrict;
  const auto patterns = std::span(kPatterns).first(strict ? 1 : std::size(kPatterns));
  const std::vector<std::wstring> names = FindPluginFiles(*bin, patterns);
  const UniqueHandle held = HoldPluginsFolder(folder);
  if (!held) return names.empty() || (strict && IsMissingPath(folder));

  bool complete = true;
  for (const std::wstring& name : names) {
    const std::wstring source = *bin + name;
    const auto target = PathBelow(folder, name);
    if (target && CopyOver(source, *target)) continue;
    if (strict) return target && GetLastError() == ERROR_PATH_NOT_FOUND;
    if (!target || !ReplaceFileAtReboot(source, *target)) complete = false;
  }
  return complete;
}

FileRemoval DeleteLegacyPluginFiles(const std::wstring& folder,
                                    std::optional<std::wstring_view> wantedVersion,
                                    SetupMode mode) {
  const UniqueHandle held = HoldPluginsFolder(folder);
  if (!held) return IsMissingPath(folder) ? FileRemoval::kComplete : FileRemoval::kIncomplete;

  std::vector<std::wstring> paths;
  for (const std::wstring& name : FindPluginFiles(folder, kPatterns)) {
    const std::wstring path = folder + name;
    if (mode == SetupMode::kStrict && IsFileLocked(path)) return FileRemoval::kRefused;
    if (wantedVersion && !FileVersionMatches(*wantedVersion, folder, name)) continue;
    if (path.size() <= kMaxFilePathLength) paths.push_back(path);
  }

  FileRemoval removal = FileRemoval::kComplete;
  for (; !paths.empty(); paths.pop_back()) {
    if (!DeleteNowOrAtReboot(paths.back())) removal = FileRemoval::kIncomplete;
  }
  return removal;
}

bool FileVersionMatches(std::wstring_view wanted, const std::wstring& folder,
                        const std::wstring& name) {
  const std::wstring path = Format(L"%s\\%s", folder, name);
  if (path.size() > kMaxFilePathLength || !FileExistsByFind(path)) return false;

  const auto resource = VersionResource::Read(path);
  const auto version = resource ? resource->String(L"FileVersion") : std::nullopt;
  return version &&
         version->substr(0, kComparedVersionLength) == wanted.substr(0, kComparedVersionLength);
}

bool ReplaceFileAtReboot(const std::wstring& source, const std::wstring& target) {
  // A move at restart cannot cross volumes, and the source may be gone by then.
  const auto folder = GetParentDirectory(target);
  const auto copy = folder ? CreateTempFile(*folder, L"REN") : std::nullopt;
  if (!copy) return false;
  if (CopyOver(source, *copy) && MoveFileAtReboot(*copy, target)) return true;
  DeleteFileW(copy->c_str());
  return false;
}

}  // namespace lumo
