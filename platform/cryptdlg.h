// What the certificate viewer of cryptdlg.dll takes. MinGW has no header for it.
#pragma once

#include <windows.h>

#include <wincrypt.h>

#include <cstddef>

namespace lumo {

inline constexpr DWORD CM_HIDE_TRUSTPAGE = 0x20;
inline constexpr DWORD CM_NO_NAMECHANGE = 0x40;
inline constexpr DWORD CM_NO_EDITTRUST = 0x80;

struct CERT_VIEWPROPERTIES_STRUCT_W {
  DWORD dwSize;
  HWND hwndParent;
  HINSTANCE hInstance;
  DWORD dwFlags;
  LPCWSTR szTitle;
  PCCERT_CONTEXT pCertContext;
  LPSTR* arrayPurposes;
  DWORD cArrayPurposes;
  DWORD cRootStores;
  HCERTSTORE* rghstoreRoots;
  DWORD cStores;
  HCERTSTORE* rghstoreCAs;
  DWORD cTrustStores;
  HCERTSTORE* rghstoreTrust;
  HCRYPTPROV hprov;
  LPARAM lCustData;
  DWORD dwPad;
  LPCWSTR szHelpFileName;
  DWORD dwHelpId;
  DWORD nStartPage;
  DWORD cArrayPropSheetPages;
  void* arrayPropSheetPages;
};

using CertViewPropertiesFunction = BOOL WINAPI(CERT_VIEWPROPERTIES_STRUCT_W*);

static_assert(sizeof(CERT_VIEWPROPERTIES_STRUCT_W) == 160);
static_assert(offsetof(CERT_VIEWPROPERTIES_STRUCT_W, rghstoreCAs) == 80);

}  // namespace lumo
