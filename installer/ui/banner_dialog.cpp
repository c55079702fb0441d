/*
 * Answers the messages that dialogs with a banner have in common, and hands initialisation, label
 * colours, OK and Cancel to virtual methods. Painting starts from WM_CTLCOLORSTATIC: the banner
 * control is drawn here, while other labels go to the derived class, which can call UseFont. Fonts
 * and the banner's bitmap are kept between paints until WM_NCDESTROY.
 */
#include "installer/ui/banner_dialog.h"

#include <commctrl.h>

#include "platform/library.h"

namespace lumo {

BannerDialog::BannerDialog(UINT templateId, int bannerControl, UINT bannerBitmap)
    : ModalDialog(templateId), bannerControl_(bannerControl), bannerId_(bannerBitmap) {
  // The progress bar's class must be registered before a dialog whose template uses it is created.
  const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
}

INT_PTR BannerDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      const auto device = reinterpret_cast<HDC>(wParam);
      const int control = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      // For this message the result is the brush itself, and null asks for the default colours.
      return reinterpret_cast<INT_PTR>(
          control == bannerControl_ ? PaintBanner(device) : OnCtlColorStatic(device, control));
    }
    case WM_UPDATEUISTATE:
      return OnUpdateUIState(wParam, lParam);
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) OnOK();
      if (LOWORD(wParam) == IDCANCEL) OnCancel();
      return TRUE;
    case WM_NCDESTROY:
      // The labels are child windows and already destroyed, so none still uses a font that is
      // deleted here.
      FreeDrawingObjects();
      return FALSE;
    default:
      return FALSE;
  }
}

// Showing the keyboard cues, as the Alt key does, would repaint the banner over its title.
INT_PTR BannerDialog::OnUpdateUIState(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == UIS_CLEAR) return Reply(0);
  return Reply(DefWindowProcW(GetActiveWindow(), WM_UPDATEUISTATE, wParam, lParam));
}

// Makes each font at its first use; one that could not be made is tried again at the next paint.
// The label gets it without a redraw, which would only ask for its colours again.
void BannerDialog::UseFont(HDC device, int control, const FontChoice& choice) {
  Font& font = fonts_[&choice];
  if (!font) font = CreateDialogFont(device, choice.face, choice.points, choice.style);
  // A label selects its own font too, and nothing promises that it has done so already.
  SendMessageW(Control(control), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  SelectObject(device, font.get());
}

void BannerDialog::Close(int result) {
  // EndDialog only marks the dialog as ending, so input is shut off first.
  EnableWindow(window(), FALSE);
  EndDialog(window(), result);
}

HBRUSH BannerDialog::PaintBanner(HDC device) {
  // The device context also marks whether the banner has been loaded.
  if (!bannerDC_) {
    bannerBitmap_.reset(LoadBitmapW(ThisModule(), MAKEINTRESOURCEW(bannerId_)));
    GetObjectW(bannerBitmap_.get(), sizeof bannerSize_, &bannerSize_);
    bannerDC_.reset(CreateCompatibleDC(nullptr));
    SelectObject(bannerDC_.get(), bannerBitmap_.get());
  }
  RECT area = {};
  GetClientRect(Control(bannerControl_), &area);
  SetStretchBltMode(device, HALFTONE);
  StretchBlt(device, 0, 0, area.right, area.bottom, bannerDC_.get(), 0, 0, bannerSize_.bmWidth,
             bannerSize_.bmHeight, SRCCOPY);
  // A hollow brush, so that the control's background does not cover what was just drawn.
  return StockBrush(NULL_BRUSH);
}

void BannerDialog::FreeDrawingObjects() {
  fonts_.clear();
  bannerDC_.reset();  // first, since a bitmap cannot be deleted while it is selected
  bannerBitmap_.reset();
}

}  // namespace lumo
