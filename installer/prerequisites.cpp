#include "installer/prerequisites.h"

#include <windows.h>

#include <algorithm>
#include <span>

#include "common/system_checks.h"
#include "platform/library.h"
#include "platform/modal_dialog.h"
#include "platform/registry.h"
#include "platform/tokens.h"
#include "resources/resource_ids.h"

namespace lumo {
namespace {

constexpr wchar_t kPoliciesKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr wchar_t kProcessorKey[] = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr size_t kMaxIdentifierBytes = 256;
constexpr uint64_t kLeastMemory = uint64_t{31} << 20;

}  // namespace

bool IsAdminGroupMember() {
  const auto groups = QueryOwnToken<TOKEN_GROUPS>(TokenGroups);
  return groups &&
         std::ranges::any_of(std::span(groups->Groups, groups->GroupCount),
                             [](const SID_AND_ATTRIBUTES& group) {
                               return IsWellKnownSid(group.Sid, WinBuiltinAdministratorsSid);
                             });
}

bool IsUserAdmin() {
  const OSVERSIONINFOEXW version = WindowsVersion();
  if (version.dwOSVersionInfoSize == 0) return false;
  const bool hasAccounts =
      version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 4;
  return !hasAccounts || IsAdminGroupMember();
}

bool InstallerIsVistaOrLater() {
  return IsVistaOrLater();
}

bool IsUacEnabled() {
  if (!InstallerIsVistaOrLater()) return false;
  const RegKey policies = RegKey::Open(HKEY_LOCAL_MACHINE, kPoliciesKey);
  return !policies || policies.ReadAsDword(L"EnableLUA").value_or(0) == 1;
}

bool IsSupportedCpu() {
  const RegKey processor = RegKey::Open(HKEY_LOCAL_MACHINE, kProcessorKey);
  return processor.ReadAsText(L"identifier", kMaxIdentifierBytes).value_or(L"") != L"ia64";
}

bool HasEnoughMemory() {
  return GetTotalPhys(QueryMemoryStatus()) >= kLeastMemory;
}

Prerequisites CheckPrerequisites() {
  return {.admin = IsUserAdmin() || IsUacEnabled(), .cpu = IsSupportedCpu()};
}

void ShowPrerequisiteReport(const Prerequisites& met) {
  std::wstring text = LoadResourceString(IDS_PREREQUISITES_HEADER);
  if (!met.admin) text += LoadResourceString(IDS_NOT_ADMIN);
  if (!met.cpu) text += LoadResourceString(IDS_UNSUPPORTED_CPU);
  text += LoadResourceString(IDS_PREREQUISITES_FOOTER);
  ShowMessageBox(text, IDS_CAPTION_ERROR, MB_OK | MB_ICONERROR);
}

bool ShowMemoryWarning() {
  return ShowMessageBox(LoadResourceString(IDS_LOW_MEMORY), IDS_CAPTION_WARNING,
                        MB_OK | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}

}  // namespace lumo
