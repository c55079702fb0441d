#include <gmock/gmock.h>

#include <future>

#include "installer/ui/dialog_font.h"
#include "installer/ui/outdated_dialog.h"
#include "installer/ui/security_dialog.h"
#include "tests/support/dialogs.h"
#include "tests/support/import_swap.h"

namespace lumo {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A question that the user may not want to say yes to starts on Cancel, so that a stray Enter
// declines it. Each way of answering gets a fresh dialog, which `look` sees first.
void ExpectOnlyTheButtonToAgree(const std::function<INT_PTR()>& ask, const std::wstring& caption,
                                const std::function<void(const ShownDialog&)>& look = {}) {
  const std::pair<std::function<void(const ShownDialog&)>, int> cases[] = {
      {[](auto& dialog) { dialog.Press(IDOK); }, IDOK},
      {[](auto& dialog) { dialog.PressKey(VK_RETURN); }, IDCANCEL},
      {[](auto& dialog) { dialog.PressKey(VK_ESCAPE); }, IDCANCEL},
  };
  for (const auto& [act, result] : cases) {
    auto answer = std::async(std::launch::async, ask);
    const ShownDialog dialog = WaitForDialog(caption);
    EXPECT_EQ(dialog.Focus(), GetDlgItem(dialog.window(), IDCANCEL)) << caption;
    EXPECT_EQ(LOWORD(SendMessageW(dialog.window(), DM_GETDEFID, 0, 0)), IDCANCEL) << caption;
    if (look) look(dialog);
    act(dialog);
    EXPECT_EQ(answer.get(), result) << caption;
  }
}

TEST(OutdatedDialog, OnlyTheDownloadButtonAgrees) {
  ExpectOnlyTheButtonToAgree(
      [] { return CSBDialog(L"1.8.0_391", L"7").DoModal(); }, L"Outdated Lumo Download Request",
      [](const ShownDialog& dialog) {
        EXPECT_THAT(dialog.Describe(),
                    HasSubstr(L"Lumo Download Requested - Outdated Version | The current page has "
                              L"requested an outdated version of Lumo (1.8.0_391). You do not"));
      });
}

// Its question comes when an installer has failed a check.
TEST(SecurityDialog, OnlyTheInstallButtonAgrees) {
  ExpectOnlyTheButtonToAgree([] { return CSecurityDialog().DoModal(); }, L"Security Warning");
}

TEST(OutdatedDialog, TheTitleIsBoldAndItsFontGoesWithTheWindow) {
  CSBDialog question(L"1.8.0_391", L"7");
  auto answer = std::async(std::launch::async, [&] { return question.DoModal(); });
  const ShownDialog dialog = WaitForDialog(L"Outdated Lumo Download Request");
  const HWND title = GetDlgItem(dialog.window(), IDC_OUTDATED_TITLE);
  SendMessageW(title, WM_PAINT, 0, 0);
  const auto titleFont = reinterpret_cast<HFONT>(SendMessageW(title, WM_GETFONT, 0, 0));
  LOGFONTW font = {};
  GetObjectW(titleFont, sizeof font, &font);
  EXPECT_EQ(std::tuple(font.lfHeight, font.lfWeight, font.lfUnderline), std::tuple(-13, 700, 0));

  dialog.Press(IDCANCEL);
  answer.wait();
  EXPECT_EQ(GetObjectW(titleFont, sizeof font, &font), 0);
}

TEST(ModalDialog, ShowsTheNotices) {
  DialogUser user;
  for (const UINT id : {IDD_CANNOT_INSTALL, IDD_CANNOT_PARSE, IDD_ABORT, IDD_DISK_SPACE}) {
    ShowSimpleDialog(id);
  }
  EXPECT_THAT(
      user.TakeSeen(),
      ElementsAre(
          L"Deployment Toolkit Error | Deployment Toolkit cannot install the requested version.",
          L"Deployment Toolkit Error | Deployment Toolkit cannot parse the downloaded file.",
          L"Abort - Deployment Toolkit | "
          L"To restart Deployment Toolkit, please refresh the web page.",
          L"Insufficient Disk Space - Deployment Toolkit | "
          L"Deployment Toolkit requires at least 100MB on the C: drive."));
}

TEST(ModalDialog, EndsWithoutAnAnswerWhenAHandlerThrows) {
  struct Failing : ModalDialog {
    using ModalDialog::ModalDialog;
    INT_PTR OnMessage(UINT, WPARAM, LPARAM) override { throw std::bad_alloc(); }
  };
  EXPECT_EQ(Failing(IDD_SECURITY).DoModal(), -1);
}

LOGFONTW Describe(HDC device, std::wstring_view face, int points, FontStyle style = {}) {
  LOGFONTW font = {};
  GetObjectW(CreateDialogFont(device, face, points, style).get(), sizeof font, &font);
  return font;
}

TEST(DialogFont, FollowsTheResolutionAndTheCountry) {
  const Owned<HDC, DeleteDC> device(CreateCompatibleDC(nullptr));
  SetViewportOrgEx(device.get(), 0, 500, nullptr);

  const LOGFONTW plain = Describe(device.get(), std::wstring(40, L'x'), 8);
  EXPECT_EQ(plain.lfFaceName, std::wstring(31, L'x'));
  EXPECT_EQ(std::tuple(plain.lfHeight, plain.lfWeight, plain.lfUnderline), std::tuple(-11, 0, 0));
  POINT origin = {};
  GetViewportOrgEx(device.get(), &origin);
  EXPECT_EQ(origin.y, 500);

  SWAP_IMPORT(GetDeviceCaps, [](HDC, int) { return 192; });
  SWAP_IMPORT(GetLocaleInfoW, [](LCID, LCTYPE, wchar_t* text, int capacity) {
    return GetLocaleInfoEx(L"ja-JP", LOCALE_SENGLISHCOUNTRYNAME, text, capacity);
  });
  const LOGFONTW styled = Describe(device.get(), L"Arial", 10, {.underline = true, .bold = true});
  EXPECT_STREQ(styled.lfFaceName, L"MS UI Gothic");
  EXPECT_EQ(std::tuple(styled.lfHeight, styled.lfWeight, styled.lfUnderline),
            std::tuple(-27, 700, 1));
}

}  // namespace
}  // namespace lumo
