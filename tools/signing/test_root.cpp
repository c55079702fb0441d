#include "tools/signing/test_root.h"

#include <windows.h>

#include <wincrypt.h>

#include <stdexcept>

#include "common/modules.h"
#include "platform/certificates.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace lumo {

void TrustTestRoot() {
  if (!IsEnvironmentSet(L"LUMO_THROWAWAY_MACHINE")) {
    throw std::runtime_error("Only a throwaway machine may trust the test root.");
  }

  const std::wstring directory = GetModuleDirectory(nullptr, PathForm::kLong).value();
  const auto root = ReadFileBytes(directory + L"\\certificates\\root.cer");
  const CertificateStore roots(
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root"));
  if (!root || !roots ||
      !CertAddEncodedCertificateToStore(
          roots.get(), X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(root->data()),
          static_cast<DWORD>(root->size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) {
    throw std::runtime_error("The test root cannot be added to the machine's store.");
  }
}

}  // namespace lumo
