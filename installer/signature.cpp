/*
 * Reads the signer's certificate out of a program's embedded signature, and separately asks
 * Windows what it thinks of the program. ReadSignature gets the signed message and the file's
 * certificates together, FindSigner matches one to the other, and GetSignerName takes a name from
 * the result. CheckFileTrust uses none of these: it goes from the path to WinVerifyTrust, and
 * looks into the certificate chain only when the verdict is expiry.
 */
#include "installer/signature.h"

#include <softpub.h>
#include <wintrust.h>

#include <vector>

#include "platform/scope_exit.h"

namespace lumo {
namespace {

// In characters, with the terminating null, so a name has 2047 at most.
constexpr DWORD kNameCapacity = 2048;

// Looks up the first signer only, index 0. The message identifies its signer by issuer and serial
// number, so those two are the search key. Empty when the message cannot be read or the store has
// no match.
Certificate FindSigner(HCRYPTMSG message, HCERTSTORE certificates) {
  DWORD size = 0;
  if (!CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size)) return {};
  std::vector<BYTE> record(size);
  if (!CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, record.data(), &size)) return {};

  const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(record.data());
  CERT_INFO wanted = {};
  // These copies are shallow: both still point into the record, which must live until the search
  // is over.
  wanted.Issuer = signer->Issuer;
  wanted.SerialNumber = signer->SerialNumber;
  return Certificate(CertFindCertificateInStore(certificates,
                                                X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                CERT_FIND_SUBJECT_CERT, &wanted, nullptr));
}

// WinVerifyTrust names just one of a chain's faults, and expiry can hide a worse one.
bool IsExpiryTheOnlyFault(HANDLE verification) {
  // A revocation list is seldom still to be had for a certificate that has expired.
  constexpr DWORD kComesWithAge = CERT_TRUST_IS_NOT_TIME_VALID | CERT_TRUST_IS_NOT_TIME_NESTED |
                                  CERT_TRUST_REVOCATION_STATUS_UNKNOWN |
                                  CERT_TRUST_IS_OFFLINE_REVOCATION;

  // The provider data belongs to the verification state, so this must run before that state is
  // closed. Without a signer or a chain the answer is no.
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(verification);
  const auto* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
  // An expired certificate whose revocation list is offline leaves 0 after the mask. An untrusted
  // root besides leaves its own bit, and the answer is false.
  return signer && signer->pChainContext &&
         (signer->pChainContext->TrustStatus.dwErrorStatus & ~kComesWithAge) == 0;
}

}  // namespace

std::optional<Signature> ReadSignature(const std::wstring& path) {
  Signature signature;
  Owned<HCRYPTMSG, CryptMsgClose> message;
  if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(),
                        CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED, CERT_QUERY_FORMAT_FLAG_BINARY,
                        0, nullptr, nullptr, nullptr, signature.certificates.put(), message.put(),
                        nullptr)) {
    return std::nullopt;
  }
  signature.signer = FindSigner(message.get(), signature.certificates.get());
  if (!signature.signer) return std::nullopt;
  return signature;
}

std::optional<std::wstring> GetSignerName(const std::wstring& path) {
  const auto signature = ReadSignature(path);
  if (!signature) return std::nullopt;

  std::wstring name(kNameCapacity, L'\0');
  const DWORD size = CertGetNameStringW(signature->signer.get(), CERT_NAME_SIMPLE_DISPLAY_TYPE, 0,
                                        nullptr, name.data(), kNameCapacity);
  // The size counts the terminating null, so 1 means an empty name. "Setup" gives 6, and the
  // string is cut to 5.
  if (size <= 1) return std::nullopt;
  name.resize(size - 1);
  return name;
}

FileTrust CheckFileTrust(const std::wstring& path) {
  WINTRUST_FILE_INFO file = {};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = path.c_str();

  WINTRUST_DATA data = {};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;

  // The policy of WIN_SPUB_ACTION_PUBLISHED_SOFTWARE, in the form that lets us see the chain.
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  // Both steps must get the same structure, since the first leaves in it the state that the second
  // frees.
  const auto run = [&](DWORD step) {
    data.dwStateAction = step;
    return WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  };
  const LONG verdict = run(WTD_STATEACTION_VERIFY);
  // Runs on every return, and so after the chain has been looked at.
  const ScopeExit close([&] { run(WTD_STATEACTION_CLOSE); });

  if (verdict == ERROR_SUCCESS) return FileTrust::kTrusted;
  if (verdict == TRUST_E_BAD_DIGEST) return FileTrust::kAltered;
  const bool expired = verdict == CERT_E_EXPIRED && IsExpiryTheOnlyFault(data.hWVTStateData);
  return expired ? FileTrust::kExpired : FileTrust::kUntrusted;
}

}  // namespace lumo
