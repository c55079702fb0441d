#pragma once

#include <string>
#include <utility>

#include "installer/ui/banner_dialog.h"

namespace lumo {

// Warns about an installer's signature. DoModal gives IDOK for "Install", and may be called again
// with other texts.
class CSecurityDialog : public BannerDialog {
 public:
  CSecurityDialog();

  void setName(std::wstring name) { name_ = std::move(name); }
  // Only its scheme and host are shown.
  void setUrl(std::wstring url) { url_ = std::move(url); }
  void setPublisher(std::wstring publisher) { publisher_ = std::move(publisher); }
  // The file whose certificate the link shows.
  void setFilePath(std::wstring path) { filePath_ = std::move(path); }

  void setHeadingId(UINT id) { headingId_ = id; }
  void setQuestionId(UINT id) { questionId_ = id; }
  void setNoteId1(UINT id) { noteId1_ = id; }
  void setNoteId2(UINT id) { noteId2_ = id; }

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog() override;
  HBRUSH OnCtlColorStatic(HDC device, int control) override;
  INT_PTR OnSetCursor();
  INT_PTR OnViewCertificate();

  std::wstring name_;
  std::wstring url_;
  std::wstring publisher_;
  std::wstring filePath_;
  UINT headingId_ = 0;
  UINT questionId_ = 0;
  UINT noteId1_ = 0;
  UINT noteId2_ = 0;
};

}  // namespace lumo
