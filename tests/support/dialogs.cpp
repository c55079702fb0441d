#include "tests/support/dialogs.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "resources/resource_ids.h"

namespace lumo {
namespace {

constexpr DWORD kGlanceMilliseconds = 10;
constexpr ULONGLONG kPatienceMilliseconds = 60'000;

std::wstring TextOf(HWND window) {
  wchar_t text[4096] = {};
  GetWindowTextW(window, text, std::size(text));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, std::size(name));
  return name;
}

bool IsLabel(HWND control) {
  const LONG type = GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
  return ClassOf(control) == L"Static" && type != SS_ICON && type != SS_BITMAP;
}

// A dialog becomes visible only after it has filled its controls.
BOOL CALLBACK CollectDialog(HWND window, LPARAM dialogs) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && ClassOf(window) == L"#32770") {
    reinterpret_cast<std::vector<ShownDialog>*>(dialogs)->emplace_back(window);
  }
  return TRUE;
}

}  // namespace

std::wstring ShownDialog::Caption() const {
  return TextOf(window_);
}

std::wstring ShownDialog::Text(int control) const {
  return TextOf(GetDlgItem(window_, control));
}

std::wstring ShownDialog::Describe() const {
  std::wstring description = Caption();
  for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring text = IsLabel(child) ? TextOf(child) : L"";
    if (!text.empty()) description += L" | " + text;
  }
  return description;
}

void ShownDialog::Press(int control) const {
  PostMessageW(window_, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window_, control)));
}

HWND ShownDialog::Focus() const {
  GUITHREADINFO thread = {};
  thread.cbSize = sizeof thread;
  GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &thread);
  return thread.hwndFocus;
}

void ShownDialog::PressKey(int virtualKey) const {
  const HWND focus = Focus();
  PostMessageW(focus ? focus : window_, WM_KEYDOWN, virtualKey, 0);
}

std::vector<ShownDialog> OpenDialogs() {
  std::vector<ShownDialog> dialogs;
  EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}

void WaitUntil(const std::function<bool()>& condition) {
  const ULONGLONG deadline = GetTickCount64() + kPatienceMilliseconds;
  while (!condition()) {
    if (GetTickCount64() > deadline) throw std::runtime_error("Waited in vain.");
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kGlanceMilliseconds, QS_ALLINPUT);
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
  }
}

ShownDialog WaitForDialog(const std::wstring& caption) {
  std::optional<ShownDialog> found;
  WaitUntil([&] {
    for (const ShownDialog& dialog : OpenDialogs()) {
      if (dialog.Caption() == caption) found = dialog;
    }
    return found.has_value();
  });
  return *found;
}

DialogUser::DialogUser(std::map<std::wstring, int> buttons) : buttons_(std::move(buttons)) {
  thread_ = std::jthread([this](const std::stop_token& stop) {
    for (; !stop.stop_requested(); Sleep(kGlanceMilliseconds)) {
      for (const ShownDialog& dialog : OpenDialogs()) Answer(dialog);
    }
  });
}

std::vector<std::wstring> DialogUser::TakeSeen() {
  const std::lock_guard lock(mutex_);
  return std::exchange(seen_, {});
}

void DialogUser::Answer(const ShownDialog& dialog) {
  constexpr wchar_t kAnswered[] = L"Answered";
  const HWND window = dialog.window();
  const auto given = buttons_.find(dialog.Caption());
  if (given == buttons_.end() && GetDlgItem(window, IDC_DOWNLOAD_PROGRESS)) return;

  // A dialog that is closing is hidden before it loses the controls that it is known by.
  if (!IsWindowVisible(window)) return;
  if (GetPropW(window, kAnswered) || !SetPropW(window, kAnswered, window)) return;
  std::wstring description = dialog.Describe();
  {
    const std::lock_guard lock(mutex_);
    seen_.push_back(std::move(description));
  }
  const int dismiss = GetDlgItem(window, IDCANCEL) ? IDCANCEL : IDOK;
  dialog.Press(given != buttons_.end() ? given->second : dismiss);
}

}  // namespace lumo
