#include "installer/ui/outdated_dialog.h"

#include <utility>

#include "installer/ui/messages.h"

namespace lumo {

CSBDialog::CSBDialog(std::wstring version, std::wstring bundleId)
    : BannerDialog(IDD_OUTDATED, IDC_OUTDATED_BANNER, IDB_OUTDATED_BANNER),
      version_(std::move(version)),
      bundleId_(std::move(bundleId)) {}

void CSBDialog::OnInitDialog() {
  SetText(IDC_OUTDATED_TITLE, LoadResourceString(titleId_));
  SetText(IDC_OUTDATED_MESSAGE, FormatResourceString(messageId_, version_));
}

HBRUSH CSBDialog::OnCtlColorStatic(HDC device, int control) {
  static constexpr FontChoice kTitleFont = {L"Arial", 10, {.bold = true}};

  if (control != IDC_OUTDATED_TITLE) return nullptr;
  UseFont(device, control, kTitleFont);
  return StockBrush(WHITE_BRUSH);
}

}  // namespace lumo
