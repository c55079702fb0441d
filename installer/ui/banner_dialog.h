#pragma once

#include <windows.h>

#include <map>
#include <string_view>

#include "installer/ui/dialog_font.h"
#include "platform/handles.h"
#include "platform/modal_dialog.h"

namespace lumo {

// What the installer's three dialogs share: a banner across the top, labels in fonts of their own,
// and the way they close. Drawing objects are made at the first paint and freed with the window.
class BannerDialog : public ModalDialog {
 protected:
  struct FontChoice {
    std::wstring_view face;
    int points;
    FontStyle style = {};
  };

  BannerDialog(UINT templateId, int bannerControl, UINT bannerBitmap);

  virtual void OnInitDialog() = 0;
  // Prepares the device for a label, and gives its background: null for the dialog's own.
  virtual HBRUSH OnCtlColorStatic(HDC device, int control) = 0;
  virtual void OnOK() { Close(IDOK); }
  virtual void OnCancel() { Close(IDCANCEL); }

  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // `choice` is a constant: its address is what the font is remembered by.
  void UseFont(HDC device, int control, const FontChoice& choice);
  static HBRUSH StockBrush(int id) { return static_cast<HBRUSH>(GetStockObject(id)); }
  void Close(int result);

 private:
  INT_PTR OnUpdateUIState(WPARAM wParam, LPARAM lParam);
  HBRUSH PaintBanner(HDC device);
  void FreeDrawingObjects();

  int bannerControl_;
  UINT bannerId_;
  Owned<HBITMAP, DeleteObject> bannerBitmap_;
  Owned<HDC, DeleteDC> bannerDC_;
  BITMAP bannerSize_ = {};
  std::map<const FontChoice*, Font> fonts_;
};

}  // namespace lumo
