// Owners for certificates and their stores.
#pragma once

#include <windows.h>

#include <wincrypt.h>

#include "platform/handles.h"

namespace lumo {

namespace detail {

inline void CloseCertificateStore(HCERTSTORE store) {
  CertCloseStore(store, 0);
}

}  // namespace detail

using Certificate = Owned<PCCERT_CONTEXT, CertFreeCertificateContext>;
using CertificateStore = Owned<HCERTSTORE, detail::CloseCertificateStore>;

}  // namespace lumo
