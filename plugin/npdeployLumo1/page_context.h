#pragma once

#include "platform/npapi/scripting.h"
#include "plugin/npdeployLumo1/live_instances.h"
#include "plugin/npdeployLumo1/page_link.h"
#include "plugin/npdeployLumo1/page_reference.h"

namespace lumo {

// What the page-origin check made of a page.
struct PagePermissions {
  bool domainCheckEnabled = false;
  bool pageAllowed = true;
};

// The side of a PluginInstance that its script objects see. The instance handle points at it for
// exactly as long as it lives.
class PageContext {
 public:
  // Null for no handle, and for a page that was refused an instance.
  static PageContext* Of(NPP npp) { return npp ? static_cast<PageContext*>(npp->pdata) : nullptr; }

  PageContext(const PageContext&) = delete;
  PageContext& operator=(const PageContext&) = delete;

  const PagePermissions& permissions() const { return permissions_; }

 protected:
  explicit PageContext(NPP npp) : npp_(npp) {
    NoteInstanceBegins(npp_);  // first, since it may throw
    npp_->pdata = this;
  }
  // By now the page's onStop has run. From here on, nothing more is kept for the page.
  ~PageContext() {
    PageLink::CloseAll(npp_);
    npp_->pdata = nullptr;
    NoteInstanceEnds(npp_);
    PageReference::ReleaseAll(npp_);
  }

  const NPP npp_;
  PagePermissions permissions_;
};

}  // namespace lumo
