/*
 * Makes a GDI font from a size in points. LogicalHeight converts the size through the device's own
 * mapping, and CreateDialogFont joins the height with the style and a face, which depends on the
 * system locale's country.
 */
#include "installer/ui/dialog_font.h"

#include <cstdlib>

#include "platform/scope_exit.h"
#include "platform/text_buffer.h"

namespace lumo {
namespace {

constexpr std::wstring_view kJapaneseFace = L"MS UI Gothic";
constexpr int kPointsPerInch = 72;

bool IsJapaneseSystem() {
  constexpr DWORD kCapacity = 128;
  const auto country = QueryText(kCapacity, [](wchar_t* buffer, DWORD capacity) {
    return static_cast<DWORD>(GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGCOUNTRY, buffer,
                                             static_cast<int>(capacity)));
  });
  return country && country->starts_with(L"Japan");
}

LONG LogicalHeight(HDC device, int points) {
  const int state = SaveDC(device);
  const ScopeExit restore([&] { RestoreDC(device, state); });
  // A world transform can be changed only in this mode. The caller's mode, transform and origins
  // come back when the saved state is restored.
  SetGraphicsMode(device, GM_ADVANCED);
  ModifyWorldTransform(device, nullptr, MWT_IDENTITY);
  SetViewportOrgEx(device, 0, 0, nullptr);
  SetWindowOrgEx(device, 0, 0, nullptr);

  // Tenths keep the fraction for the rounding below. At 96 dots per inch, 8 points give 106
  // tenths; mapped one to one, they become 11.
  POINT tenths = {0, points * 10 * GetDeviceCaps(device, LOGPIXELSY) / kPointsPerInch};
  DPtoLP(device, &tenths, 1);
  return (std::abs(tenths.y) + 5) / 10;
}

}  // namespace

Font CreateDialogFont(HDC device, std::wstring_view face, int points, FontStyle style) {
  // The zeros also end the face name, since copy writes no terminator.
  LOGFONTW font = {};
  font.lfHeight = -LogicalHeight(device, points);  // negative: of the characters, not of the cell
  font.lfWeight = style.bold ? FW_BOLD : FW_DONTCARE;
  font.lfUnderline = style.underline;
  (IsJapaneseSystem() ? kJapaneseFace : face).copy(font.lfFaceName, LF_FACESIZE - 1);
  return Font(CreateFontIndirectW(&font));
}

}  // namespace lumo
