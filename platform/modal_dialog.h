// Dialogs and message boxes whose templates and captions are this module's resources.
#pragma once

#include <windows.h>

#include <string>

namespace lumo {

// A modal dialog. As it stands it shows its template, and ends on OK or Cancel.
class ModalDialog {
 public:
  explicit ModalDialog(UINT templateId) : templateId_(templateId) {}
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;
  virtual ~ModalDialog() = default;

  // IDOK or IDCANCEL; or -1 when the dialog cannot be shown or one of its handlers throws.
  INT_PTR DoModal(HWND owner = GetActiveWindow());

 protected:
  // Answers as a dialog procedure does: FALSE leaves the message to Windows.
  virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Null unless the dialog is running.
  HWND window() const { return window_; }
  HWND Control(int id) const { return GetDlgItem(window_, id); }
  void SetText(int control, const std::wstring& text) const;

  // For OnMessage to return: makes `result` the result of the message.
  INT_PTR Reply(LRESULT result) const;

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  UINT templateId_;
  HWND window_ = nullptr;
};

// Shows a template that needs no code of its own, over the thread's active window.
void ShowSimpleDialog(UINT templateId);

// Gives the button that was pressed, or 0 when the box cannot be shown.
int ShowMessageBox(const std::wstring& text, UINT captionId, UINT style, HWND owner = nullptr);

}  // namespace lumo
