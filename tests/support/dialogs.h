// Sitting in front of the real dialogs and message boxes that any thread of this process shows.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumo {

class ShownDialog {
 public:
  explicit ShownDialog(HWND window) : window_(window) {}

  HWND window() const { return window_; }
  std::wstring Caption() const;
  std::wstring Text(int control) const;
  // The caption and every label that isn't empty, in the template's order, joined by " | ".
  std::wstring Describe() const;
  // The control that keys go to, or null.
  HWND Focus() const;

  // Neither waits for the dialog to act.
  void Press(int control) const;
  void PressKey(int virtualKey) const;

 private:
  HWND window_;
};

std::vector<ShownDialog> OpenDialogs();

// Both dispatch the calling thread's messages meanwhile, and throw when a minute has gone by.
void WaitUntil(const std::function<bool()>& condition);
ShownDialog WaitForDialog(const std::wstring& caption);

// Answers dialogs from a thread of its own, for as long as it lives. It presses the button that is
// given for a dialog's caption. Any other dialog it dismisses, with Cancel or else with OK, except
// for the progress dialog, which it overlooks.
class DialogUser {
 public:
  explicit DialogUser(std::map<std::wstring, int> buttons = {});

  // The description of each dialog that was answered since the last call.
  std::vector<std::wstring> TakeSeen();

 private:
  void Answer(const ShownDialog& dialog);

  const std::map<std::wstring, int> buttons_;
  std::mutex mutex_;
  std::vector<std::wstring> seen_;
  std::jthread thread_;
};

}  // namespace lumo
