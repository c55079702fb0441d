// The Authenticode signature that is embedded in a program.
#pragma once

#include <optional>
#include <string>

#include "platform/certificates.h"

namespace lumo {

struct Signature {
  CertificateStore certificates;  // all those that the file carries
  Certificate signer;
};

// Both give what the file claims, unchecked; nothing when it has no signer.
std::optional<Signature> ReadSignature(const std::wstring& path);
std::optional<std::wstring> GetSignerName(const std::wstring& path);

enum class FileTrust {
  kTrusted,
  kExpired,    // and nothing else is wrong
  kAltered,    // the content is not what was signed
  kUntrusted,  // for any other reason
};

// Windows' verdict, reached without showing anything.
FileTrust CheckFileTrust(const std::wstring& path);

}  // namespace lumo
