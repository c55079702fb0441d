#pragma once

#include <memory>
#include <string>
#include <utility>

#include "installer/install_status.h"

namespace lumo {

struct InstallRequest {
  std::wstring versionKey;  // empty for the latest; requests with one key share one install
  std::wstring gxRequirement = {};
  std::wstring manifestUrl = {};
  bool silent = false;         // wants no message boxes, and no name on the download
  bool reportsToPage = false;  // hears every status, and so needs no message boxes
};

// Whoever asked for an install. The engine uses it on any thread, so neither clone, isAbandoned
// nor the destructor may block.
class InstallCallback {
 public:
  virtual ~InstallCallback() = default;

  // Returns once the status has reached its receiver or has been dropped.
  virtual void notify(InstallStatus status) = 0;
  virtual std::unique_ptr<InstallCallback> clone() const = 0;
  // True once nobody is left who asked: no status can reach the receiver, and an install that has
  // not begun is wanted by no one. Never blocks.
  virtual bool isAbandoned() const = 0;

  const InstallRequest& request() const { return request_; }
  bool isSilent() const { return request_.silent; }
  bool isQuiet() const { return request_.silent || request_.reportsToPage; }

 protected:
  explicit InstallCallback(InstallRequest request) : request_(std::move(request)) {}
  InstallCallback(const InstallCallback&) = default;

 private:
  InstallRequest request_;
};

}  // namespace lumo
