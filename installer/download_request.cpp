#include "installer/download_request.h"

#include <windows.h>

#include <wininet.h>

#include <utility>

namespace lumo {
namespace {

constexpr DWORD kPartCapacity = 2048;

// A path that ends in a slash keeps the one before its last folder too: /a/b/ gives /b/.
std::wstring LastPartOf(const std::wstring& path) {
  if (path.size() < 2) return path;
  const size_t slash = path.rfind(L'/', path.size() - 2);
  if (slash == std::wstring::npos) return path;
  return path.substr(path.back() == L'/' ? slash : slash + 1);
}

}  // namespace

DownloadRequest::DownloadRequest(DownloadKind kind, std::wstring url, std::wstring name)
    : kind_(kind), url_(std::move(url)), name_(std::move(name)) {
  crackUrl();
}

void DownloadRequest::crackUrl() {
  wchar_t scheme[kPartCapacity] = {};
  wchar_t host[kPartCapacity] = {};
  wchar_t path[kPartCapacity] = {};
  // Given no buffer of its own, the query stays in the path.
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszScheme = scheme;
  parts.lpszHostName = host;
  parts.lpszUrlPath = path;
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = kPartCapacity;
  if (InternetCrackUrlW(url_.c_str(), static_cast<DWORD>(url_.size()), 0, &parts)) {
    scheme_ = scheme;
    host_ = host;
    port_ = parts.nPort;
    path_ = path;
  }

  server_ = scheme_ + L"://" + host_;
  fileName_ = LastPartOf(path_);
  if (path_.empty()) path_ = L"/";
}

}  // namespace lumo
