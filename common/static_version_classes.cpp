#include "common/static_version_classes.h"

#include <vector>

#include "common/registry_names.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace lumo {
namespace {

constexpr wchar_t kClassesKey[] = L"Software\\Classes\\CLSID";
constexpr wchar_t kLegacyTreatAsKey[] = L"CLSID\\{08B0E5C0-4FCB-11CF-AAA5-00401C608501}\\TreatAs";

std::wstring FormatClsid(const VersionQuad& version, const wchar_t* suffix) {
  return Format(L"%s%03d%1d-%04d-%04d%s", kStaticClsidPrefix, version.major, version.minor,
                version.micro, version.update, suffix);
}

// The second family came with 1.3.1 update 1, and the third with 1.5.
std::vector<std::wstring> ClsidsOf(const VersionQuad& version) {
  const auto [major, minor, micro, update] = version;
  const bool usesFixedClsid = major > 1 || (minor == 3 && micro == 0 && update == 2);

  std::vector<std::wstring> clsids{usesFixedClsid ? kFixedStaticClsid : FormatStaticClsid(version)};
  if (major > 1 || minor >= 4 || (minor == 3 && micro == 1 && update >= 1)) {
    clsids.push_back(FormatStaticClsidB(version));
  }
  if (major > 1 || minor >= 5) clsids.push_back(FormatStaticClsidC(version));
  return clsids;
}

}  // namespace

std::wstring FormatStaticClsid(const VersionQuad& version) {
  return FormatClsid(version, L"-ABCDEFFEDCBA}");
}

std::wstring FormatStaticClsidB(const VersionQuad& version) {
  return FormatClsid(version, L"-ABCDEFFEDCBB}");
}

std::wstring FormatStaticClsidC(const VersionQuad& version) {
  return FormatClsid(version, L"-ABCDEFFEDCBC}");
}

bool IsInprocServerStale(std::wstring_view clsid, std::wstring_view dll, ClassScope scope) {
  const RegKey server =
      RegKey::Open(scope == ClassScope::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE,
                   Concat(kClassesKey, L"\\", clsid, L"\\InprocServer32"));
  if (!server) return server.error() == ERROR_FILE_NOT_FOUND;

  // A default value that was never set names no server, as an empty one does.
  const auto path = server.ReadAsText(L"", kMaxValueBytes);
  if (!path && path.error() != ERROR_FILE_NOT_FOUND) return false;
  return path.value_or(L"") != dll;
}

bool StaticVersionClsidsNeedUpdate(const VersionQuad& first, uint32_t lastUpdate,
                                   std::wstring_view dll, ClassScope scope) {
  VersionQuad version = first;
  for (uint64_t update = first.update; update <= lastUpdate; ++update) {
    version.update = static_cast<uint32_t>(update);
    for (const std::wstring& clsid : ClsidsOf(version)) {
      if (IsInprocServerStale(clsid, dll, scope)) return true;
    }
  }
  return false;
}

std::optional<std::wstring> GetLegacyClsidTreatAs() {
  return RegKey::Open(HKEY_CLASSES_ROOT, kLegacyTreatAsKey).ReadString(L"");
}

bool DeleteUserClsidKey(const std::wstring& clsid) {
  const LSTATUS lookup = RegKey::Open(HKEY_CURRENT_USER, Concat(kClassesKey, L"\\", clsid)).error();
  if (lookup != ERROR_SUCCESS) return lookup == ERROR_FILE_NOT_FOUND;
  return IsGone(RegKey::Open(HKEY_CURRENT_USER, kClassesKey, kReadWrite).DeleteTree(clsid));
}

}  // namespace lumo
