#include "installer/ui/security_dialog.h"

#include "installer/download_request.h"
#include "installer/ui/certificate_viewer.h"
#include "platform/library.h"
#include "platform/threads.h"
#include "resources/resource_ids.h"

namespace lumo {
namespace {

constexpr size_t kMaxValueLength = 1023;
constexpr COLORREF kLinkColor = RGB(0, 0, 255);

}  // namespace

CSecurityDialog::CSecurityDialog()
    : BannerDialog(IDD_SECURITY, IDC_SECURITY_BANNER, IDB_SECURITY_BANNER) {}

INT_PTR CSecurityDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR) return OnSetCursor();
  if (message == WM_COMMAND && wParam == MAKEWPARAM(IDC_SECURITY_VIEW_CERTIFICATE, STN_CLICKED)) {
    return OnViewCertificate();
  }
  return BannerDialog::OnMessage(message, wParam, lParam);
}

void CSecurityDialog::OnInitDialog() {
  const DownloadRequest source(DownloadKind::kRuntime, url_);
  SetText(IDC_SECURITY_NAME, name_);
  SetText(IDC_SECURITY_FROM, source.getServer().substr(0, kMaxValueLength));
  SetText(IDC_SECURITY_PUBLISHER, publisher_.substr(0, kMaxValueLength));
  SetText(IDC_SECURITY_HEADING, LoadResourceString(headingId_));
  SetText(IDC_SECURITY_QUESTION, LoadResourceString(questionId_));
  SetText(IDC_SECURITY_NOTE1, LoadResourceString(noteId1_));
  SetText(IDC_SECURITY_NOTE2, LoadResourceString(noteId2_));

  const HWND link = Control(IDC_SECURITY_VIEW_CERTIFICATE);
  SetWindowLongW(link, GWL_STYLE, GetWindowLongW(link, GWL_STYLE) | SS_NOTIFY);
}

HBRUSH CSecurityDialog::OnCtlColorStatic(HDC device, int control) {
  static constexpr FontChoice kHeadingFont = {L"Arial Bold", 10};
  static constexpr FontChoice kLabelFont = {L"Arial Bold", 8};
  static constexpr FontChoice kLinkFont = {L"Arial", 7, {.underline = true}};
  static constexpr FontChoice kNoteFont = {L"Arial", 7};

  switch (control) {
    case IDC_SECURITY_HEADING:
    case IDC_SECURITY_QUESTION:
      UseFont(device, control, kHeadingFont);
      return StockBrush(WHITE_BRUSH);
    case IDC_SECURITY_NAME_LABEL:
    case IDC_SECURITY_PUBLISHER_LABEL:
    case IDC_SECURITY_FROM_LABEL:
      UseFont(device, control, kLabelFont);
      return nullptr;
    case IDC_SECURITY_NOTE1:
    case IDC_SECURITY_NOTE2:
      UseFont(device, control, kNoteFont);
      return nullptr;
    case IDC_SECURITY_VIEW_CERTIFICATE:
      UseFont(device, control, kLinkFont);
      SetTextColor(device, kLinkColor);
      SetBkMode(device, TRANSPARENT);
      return StockBrush(NULL_BRUSH);
    default:
      return nullptr;
  }
}

INT_PTR CSecurityDialog::OnSetCursor() {
  POINT mouse = {};
  RECT link = {};
  const bool isOverLink = GetCursorPos(&mouse) &&
                          GetWindowRect(Control(IDC_SECURITY_VIEW_CERTIFICATE), &link) &&
                          PtInRect(&link, mouse);
  SetCursor(LoadCursorW(nullptr, isOverLink ? IDC_HAND : IDC_ARROW));
  return Reply(TRUE);
}

// The viewer may outlive this dialog, so its thread gets copies.
INT_PTR CSecurityDialog::OnViewCertificate() {
  StartThread([path = filePath_, owner = window()] { ShowInstallerCertificate(path, owner); });
  return TRUE;
}

}  // namespace lumo
