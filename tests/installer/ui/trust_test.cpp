#include <gmock/gmock.h>

#include <future>

#include "common/registry_names.h"
#include "installer/installer_trust.h"
#include "installer/ui/certificate_viewer.h"
#include "platform/files.h"
#include "resources/resource_ids.h"
#include "tests/support/dialogs.h"
#include "tests/support/machine.h"
#include "tools/signing/test_root.h"

namespace lumo {
namespace {

using testing::ElementsAre;

constexpr wchar_t kWarning[] = L"Security Warning";
constexpr wchar_t kRefusal[] =
    L"Error - Getting Installer | The Installer was either unsigned or corrupt.";

std::wstring Details(const std::wstring& publisher) {
  return L" | Name: | Lumo 8 | Publisher: | " + publisher + L" | From: | https://dl.example | ";
}

std::wstring OtherSignerForm(const std::wstring& publisher) {
  return L"Security Warning | This installer did not come from Brenvik. | "
         L"Do you want to continue install?" +
         Details(publisher) +
         L"This version is not distrubuted by Brenvik. | "
         L"Only continue if you trust the publisher. | View Certificate";
}

std::wstring FailedCheckForm(const std::wstring& publisher) {
  return L"Security Warning | This installer's digital signature has expired." +
         Details(publisher) +
         L"The digital signature was generated with a trusted | "
         L"certificate but the certificate has expired. | View Certificate";
}

std::vector<std::wstring> BothForms(const std::wstring& publisher) {
  return {OtherSignerForm(publisher), FailedCheckForm(publisher)};
}

std::wstring Signed(const std::wstring& signer) {
  return BuiltFile(L"installer-" + signer + L".exe");
}

// A copy with one letter of its DOS stub changed.
std::wstring Altered(const std::wstring& signer) {
  std::string bytes = ReadFileBytes(Signed(signer)).value();
  bytes[bytes.find("This program")] = 't';
  const std::wstring path = L"C:\\altered-" + signer + L".exe";
  PutFile(path, bytes);
  return path;
}

bool Verify(const std::wstring& path) {
  return VerifyInstallerTrust(path, L"https://user@dl.example:8443/a/lre.exe?x=1", nullptr,
                              L"Lumo 8");
}

class Trust : public testing::Test {
 protected:
  Trust() { TrustTestRoot(); }
};

TEST_F(Trust, TheUserIsAskedAboutEverySignatureButAGoodOneOfTheMakers) {
  const struct {
    std::wstring signer;
    std::vector<std::wstring> forms;
  } cases[] = {
      {L"good", {}},
      {L"expired", {FailedCheckForm(L"Brenvik Corporation")}},
      {L"other", {OtherSignerForm(L"Brenvik America Inc.")}},
      {L"other-expired", BothForms(L"Someone Else")},
      // An accepted name that no trusted root vouches for. The last one fails as merely expired.
      {L"self-signed", BothForms(L"Talvane Works, Inc.")},
      {L"self-signed-expired", BothForms(L"Talvane Works, Inc.")},
      {L"stranger-expired", BothForms(L"Talvane Works, Inc.")},
  };
  for (const int button : {IDOK, IDCANCEL}) {
    DialogUser user({{kWarning, button}});
    for (auto [signer, forms] : cases) {
      if (button == IDCANCEL && !forms.empty()) forms.resize(1);
      EXPECT_EQ(Verify(Signed(signer)), button == IDOK || forms.empty()) << signer;
      EXPECT_EQ(user.TakeSeen(), forms) << signer;
    }
  }
}

TEST_F(Trust, AgreeingToTheFirstFormIsNotEnough) {
  auto verdict = std::async(std::launch::async, Verify, Signed(L"self-signed"));
  const ShownDialog first = WaitForDialog(kWarning);
  first.Press(IDOK);
  WaitUntil([&] { return !IsWindow(first.window()); });
  WaitForDialog(kWarning).PressKey(VK_ESCAPE);
  EXPECT_FALSE(verdict.get());
}

TEST_F(Trust, AnUnsignedOrAlteredInstallerNeedsAWaiver) {
  DialogUser user({{kWarning, IDOK}});
  const auto expectAll = [&](bool accepted) {
    for (const std::wstring& path :
         {BuiltFile(L"standin-program.exe"), Altered(L"good"), Altered(L"expired")}) {
      EXPECT_EQ(Verify(path), accepted) << path;
      EXPECT_EQ(user.TakeSeen(), std::vector<std::wstring>(accepted ? 0 : 1, kRefusal)) << path;
    }
  };
  expectAll(false);

  SetEnvironmentVariableW(L"TOOLKIT_ALLOW_UNSIGNED", L"no");
  expectAll(true);
  SetEnvironmentVariableW(L"TOOLKIT_ALLOW_UNSIGNED", nullptr);

  PutString(HKEY_LOCAL_MACHINE, kToolkitKey, L"Allow Unsigned Installers", std::wstring(1024, 'x'));
  expectAll(false);
  PutDword(HKEY_LOCAL_MACHINE, kToolkitKey, L"Allow Unsigned Installers", 0);
  expectAll(true);

  EXPECT_TRUE(Verify(Signed(L"other")));
  EXPECT_THAT(user.TakeSeen(), ElementsAre(OtherSignerForm(L"Brenvik America Inc.")));
}

TEST_F(Trust, TheLinkOpensTheCertificateViewer) {
  EXPECT_FALSE(ShowInstallerCertificate(BuiltFile(L"standin-program.exe"), nullptr));

  auto verdict = std::async(std::launch::async, Verify, Signed(L"other"));
  const ShownDialog warning = WaitForDialog(kWarning);
  const HWND link = GetDlgItem(warning.window(), IDC_SECURITY_VIEW_CERTIFICATE);
  PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, 0);

  const ShownDialog viewer = WaitForDialog(L"Deployment Toolkit");
  EXPECT_NE(GetWindowThreadProcessId(viewer.window(), nullptr),
            GetWindowThreadProcessId(warning.window(), nullptr));
  viewer.Press(IDOK);
  WaitUntil([&] { return !IsWindow(viewer.window()); });
  warning.Press(IDOK);
  EXPECT_TRUE(verdict.get());
}

}  // namespace
}  // namespace lumo
