#pragma once

#include <string>

#include "installer/ui/banner_dialog.h"
#include "resources/resource_ids.h"

namespace lumo {

// Asks whether to download a version that lies below the security baseline. DoModal gives IDOK for
// "Download".
class CSBDialog : public BannerDialog {
 public:
  CSBDialog(std::wstring version, std::wstring bundleId);

  void setTitleId(UINT id) { titleId_ = id; }
  // A format that takes the version.
  void setMessageId(UINT id) { messageId_ = id; }

 private:
  void OnInitDialog() override;
  HBRUSH OnCtlColorStatic(HDC device, int control) override;

  std::wstring version_;
  std::wstring bundleId_;  // of the baseline; the template has no place for it
  UINT titleId_ = IDS_OUTDATED_TITLE;
  UINT messageId_ = IDS_OUTDATED_MESSAGE;
};

}  // namespace lumo
