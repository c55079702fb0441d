#include "platform/modal_dialog.h"

#include <optional>

#include "platform/guard.h"
#include "platform/library.h"

namespace lumo {
namespace {

constexpr INT_PTR kFailed = -1;

}  // namespace

INT_PTR ModalDialog::DoModal(HWND owner) {
  const INT_PTR result = DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(templateId_), owner,
                                         Procedure, reinterpret_cast<LPARAM>(this));
  window_ = nullptr;
  return result > 0 ? result : kFailed;
}

INT_PTR ModalDialog::OnMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  const int command = LOWORD(wParam);
  if (message == WM_COMMAND && (command == IDOK || command == IDCANCEL)) {
    return EndDialog(window_, command);
  }
  return message == WM_INITDIALOG;  // which asks Windows to focus the first control
}

void ModalDialog::SetText(int control, const std::wstring& text) const {
  SetDlgItemTextW(window_, control, text.c_str());
}

INT_PTR ModalDialog::Reply(LRESULT result) const {
  SetWindowLongPtrW(window_, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lParam);
  auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!dialog) return FALSE;
  dialog->window_ = window;

  const auto answer = Guarded<std::optional<INT_PTR>>(
      std::nullopt, [&] { return dialog->OnMessage(message, wParam, lParam); });
  // A half-filled dialog must not stay up for the user to agree to.
  if (!answer) EndDialog(window, kFailed);
  return answer.value_or(FALSE);
}

void ShowSimpleDialog(UINT templateId) {
  ModalDialog(templateId).DoModal();
}

int ShowMessageBox(const std::wstring& text, UINT captionId, UINT style, HWND owner) {
  return MessageBoxW(owner, text.c_str(), LoadResourceString(captionId).c_str(), style);
}

}  // namespace lumo
