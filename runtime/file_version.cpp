#include "runtime/file_version.h"

#include "common/registration_log.h"
#include "platform/text.h"
#include "platform/version_resource.h"

namespace lumo {
namespace {

// Before this major version, 1.x.y_z was stamped on files as x.y.z0.
constexpr uint32_t kFirstPlainMajor = 10;
constexpr size_t kMaxFullVersionLength = 2047;

void LogUnreadable(const std::wstring& path, DWORD error) {
  const std::wstring reason = error == ERROR_FILE_NOT_FOUND ? L" (file does not exist)"
                                                            : Format(L" (error code %lu)", error);
  WriteDeployRegLog(Concat(L"GetFileVersion for [", path, L"] FAILED", reason));
}

}  // namespace

std::optional<VersionTriple> GetFileVersion(const std::wstring& path) {
  const auto resource = VersionResource::Read(path);
  const auto info = resource ? resource->FixedInfo() : std::nullopt;
  if (!info) {
    LogUnreadable(path, resource ? ERROR_INVALID_DATA : resource.error());
    return std::nullopt;
  }
  return VersionTriple{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                       HIWORD(info->dwFileVersionLS)};
}

std::optional<std::wstring> FormatFileVersion(const std::wstring& path) {
  const auto version = GetFileVersion(path);
  if (!version) return std::nullopt;
  const auto [major, minor, third] = *version;
  return major < kFirstPlainMajor ? Format(L"1.%d.%d_%d", major, minor, third / 10)
                                  : Format(L"%d.%d.%d", major, minor, third);
}

bool MatchFileFullVersion(std::wstring_view expected, std::wstring_view directory,
                          std::wstring_view fileName, std::wstring* actual) {
  const auto resource = VersionResource::Read(Concat(directory, L"\\", fileName));
  const auto fullVersion = resource ? resource->String(L"Full Version") : std::nullopt;
  if (!fullVersion) return false;

  const std::wstring_view version = UpTo(*fullVersion, L"-").substr(0, kMaxFullVersionLength);
  if (actual) *actual = version;
  return version == expected;
}

}  // namespace lumo
