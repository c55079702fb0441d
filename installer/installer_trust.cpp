#include "installer/installer_trust.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "common/registry_names.h"
#include "installer/signature.h"
#include "installer/ui/security_dialog.h"
#include "platform/environment.h"
#include "platform/library.h"
#include "platform/modal_dialog.h"
#include "platform/registry.h"
#include "resources/resource_ids.h"

namespace lumo {
namespace {

constexpr std::wstring_view kAcceptedSigners[] = {
    L"Talvane Works, Inc.",
    L"Brenvik Corporation",
    L"Brenvik America, Inc.",
};

// One form of the security dialog, as string ids.
struct Warning {
  UINT heading;
  UINT question;
  UINT note1;
  UINT note2;
};

constexpr Warning kOtherSigner = {IDS_OTHER_SIGNER, IDS_OTHER_SIGNER_QUESTION,
                                  IDS_OTHER_SIGNER_NOTE1, IDS_OTHER_SIGNER_NOTE2};
constexpr Warning kFailedCheck = {IDS_EXPIRED, IDS_EXPIRED_QUESTION, IDS_EXPIRED_NOTE1,
                                  IDS_EXPIRED_NOTE2};

// Anyone can put a name into a certificate. It counts only when a trusted root vouches for it.
bool IsAcceptedSigner(std::wstring_view name, FileTrust trust) {
  return trust != FileTrust::kUntrusted &&
         std::ranges::find(kAcceptedSigners, name) != std::end(kAcceptedSigners);
}

bool UserAccepts(const Warning& warning, CSecurityDialog& dialog, HWND owner) {
  dialog.setHeadingId(warning.heading);
  dialog.setQuestionId(warning.question);
  dialog.setNoteId1(warning.note1);
  dialog.setNoteId2(warning.note2);
  return dialog.DoModal(owner) == IDOK;
}

bool AcceptUnsigned(HWND owner) {
  if (IsUnsignedInstallerAllowed()) return true;
  ShowMessageBox(LoadResourceString(IDS_UNSIGNED_OR_CORRUPT), IDS_CAPTION_ERROR, MB_ICONERROR,
                 owner);
  return false;
}

}  // namespace

bool VerifyInstallerTrust(const std::wstring& path, const std::wstring& url, HWND owner,
                          const std::wstring& displayName) {
  const auto signer = GetSignerName(path);
  if (!signer) return AcceptUnsigned(owner);
  const FileTrust trust = CheckFileTrust(path);
  if (trust == FileTrust::kAltered) return AcceptUnsigned(owner);

  CSecurityDialog dialog;
  dialog.setName(displayName);
  dialog.setUrl(url);
  dialog.setPublisher(*signer);
  dialog.setFilePath(path);
  if (!IsAcceptedSigner(*signer, trust) && !UserAccepts(kOtherSigner, dialog, owner)) return false;
  return trust == FileTrust::kTrusted || UserAccepts(kFailedCheck, dialog, owner);
}

// Either waiver counts by being there, whatever it holds.
bool IsUnsignedInstallerAllowed() {
  return RegKey::Open(HKEY_LOCAL_MACHINE, kToolkitKey)
             .ReadValue(L"Allow Unsigned Installers", kMaxValueBytes) ||
         IsEnvironmentSet(L"TOOLKIT_ALLOW_UNSIGNED");
}

}  // namespace lumo
