#include "registration/mozilla_wipe.h"

#include "common/registration_log.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace lumo {

bool wipeRegistry(const std::wstring& path, std::wstring_view prefix) {
  const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, path);
  if (key.error() == ERROR_FILE_NOT_FOUND) {
    WriteDeployRegLog(Concat(L"  wipeRegistry [", path, L"] => Nothing to do."));
    return true;
  }
  if (!key) return LogResult(key.error(), Concat(L"  wipeRegistry [", path, L"] => Open"));

  bool wiped = true;
  for (const std::wstring& name : key.Subkeys()) {
    std::wstring line = Concat(L"  checking mozilla plugin[", name, L"]");
    if (name.starts_with(prefix)) {
      line += L" MATCH!";
      if (const LSTATUS error = key.DeleteTree(name); !IsGone(error)) {
        line += Format(L" (error code %ld) ", error);
        wiped = false;
      }
    }
    WriteDeployRegLog(line);
  }
  return wiped;
}

}  // namespace lumo
