/*
 * Finds the signer of a file and passes its certificate to CertViewPropertiesW, which is looked up
 * in cryptdlg.dll at run time. ReadSignature supplies the certificate and the file's own store,
 * and View adds the certificate's purposes and the system's stores. What the view structure points
 * to must live until the viewer returns.
 */
#include "installer/ui/certificate_viewer.h"

#include <vector>

#include "common/modules.h"
#include "installer/signature.h"
#include "platform/cryptdlg.h"
#include "resources/resource_ids.h"

namespace lumo {
namespace {

// A CERT_ENHKEY_USAGE and the texts that it points to; empty when it cannot be read.
std::vector<BYTE> ReadPurposes(PCCERT_CONTEXT certificate) {
  DWORD size = 0;
  if (!CertGetEnhancedKeyUsage(certificate, 0, nullptr, &size)) return {};
  std::vector<BYTE> record(size);
  auto* purposes = reinterpret_cast<CERT_ENHKEY_USAGE*>(record.data());
  if (!CertGetEnhancedKeyUsage(certificate, 0, purposes, &size)) return {};
  // The structure points into its own buffer. Returning the vector keeps that buffer where it is,
  // so the pointers stay valid.
  return record;
}

void View(CertViewPropertiesFunction* viewProperties, const Signature& signature, HWND owner) {
  const std::wstring title = LoadResourceString(IDS_PRODUCT_NAME);
  const std::vector<BYTE> purposes = ReadPurposes(signature.signer.get());
  const CertificateStore systemRoots(CertOpenSystemStoreW(0, L"ROOT"));
  const CertificateStore systemAuthorities(CertOpenSystemStoreW(0, L"CA"));
  HCERTSTORE roots = systemRoots.get();
  std::vector<HCERTSTORE> authorities = {systemAuthorities.get(), signature.certificates.get()};
  // A store that did not open is dropped, so that the count below covers real handles only.
  std::erase(authorities, nullptr);

  CERT_VIEWPROPERTIES_STRUCT_W view = {};
  view.dwSize = sizeof view;
  view.hwndParent = owner;
  view.hInstance = ThisModule();
  view.dwFlags = CM_HIDE_TRUSTPAGE | CM_NO_NAMECHANGE | CM_NO_EDITTRUST;
  view.szTitle = title.c_str();
  view.pCertContext = signature.signer.get();
  // When the purposes could not be read, their pointer and count stay zero.
  if (!purposes.empty()) {
    const auto* usage = reinterpret_cast<const CERT_ENHKEY_USAGE*>(purposes.data());
    view.arrayPurposes = usage->rgpszUsageIdentifier;
    view.cArrayPurposes = usage->cUsageIdentifier;
  }
  view.cRootStores = roots ? 1 : 0;
  view.rghstoreRoots = &roots;
  view.cStores = static_cast<DWORD>(authorities.size());
  view.rghstoreCAs = authorities.data();
  viewProperties(&view);
}

}  // namespace

bool ShowInstallerCertificate(const std::wstring& path, HWND owner) {
  const auto signature = ReadSignature(path);
  if (!signature) return false;

  // Must stay loaded until View has returned, since the function lives in it.
  const Library viewer = LoadLibraryFromSystemDir(L"cryptdlg.dll");
  auto* viewProperties =
      FindExport<CertViewPropertiesFunction>(viewer.get(), "CertViewPropertiesW");
  // Without the viewer nothing is shown, yet the result is still true: it tells only whether there
  // is a signer.
  if (viewProperties) View(viewProperties, *signature, owner);
  return true;
}

}  // namespace lumo
