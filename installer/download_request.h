#pragma once

#include <cstdint>
#include <string>

namespace lumo {

enum class DownloadKind { kManifest, kRuntime, kGxRuntime };

// One file to fetch, with its address taken apart. An address that cannot be has no host.
class DownloadRequest {
 public:
  DownloadRequest(DownloadKind kind, std::wstring url, std::wstring name = {});

  DownloadKind getKind() const { return kind_; }
  const std::wstring& getUrl() const { return url_; }
  // What the user is told is being downloaded.
  const std::wstring& getName() const { return name_; }

  // For https://host:8443/dir/setup.exe?x=1:
  const std::wstring& getScheme() const { return scheme_; }      // https
  const std::wstring& getServer() const { return server_; }      // https://host
  const std::wstring& getHost() const { return host_; }          // host
  uint16_t getPort() const { return port_; }                     // 8443
  const std::wstring& getPath() const { return path_; }          // /dir/setup.exe?x=1
  const std::wstring& getFileName() const { return fileName_; }  // setup.exe?x=1

 private:
  void crackUrl();

  DownloadKind kind_;
  std::wstring url_;
  std::wstring name_;
  std::wstring scheme_;
  std::wstring server_;
  std::wstring host_;
  uint16_t port_ = 0;
  std::wstring path_;
  std::wstring fileName_;
};

}  // namespace lumo
