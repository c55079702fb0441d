#pragma once

#include "platform/npapi/scripting.h"
#include "plugin/npdeployLumo1/live_instances.h"
#include "plugin/npdeployLumo1/page_link.h"
#include "plugin/npdeployLumo1/page_reference.h"

namespace lumo {

// What the page-origin check made of a page. Until it has decided, the page counts as refused.
struct PagePermissions {
  bool domainCheckEnabled = false;
  bool pageAllowed = false;
};

// The side of a PluginInstance that its script objects see. The instance handle points at it for
// exactly as long as it lives, and its objects find it by its number.
class PageContext {
 public:
  // Null for no handle, and for a page that was refused an instance. Only for a handle that the
  // browser has just passed to the plug-in.
  static PageContext* Of(NPP npp) { return npp ? static_cast<PageContext*>(npp->pdata) : nullptr; }

  PageContext(const PageContext&) = delete;
  PageContext& operator=(const PageContext&) = delete;

  InstanceId id() const { return id_; }
  // As they stand now: they change once, as the page-origin check decides.
  const PagePermissions& permissions() const { return permissions_; }

 protected:
  // For a handle inside NPP_New.
  explicit PageContext(NPP npp) : npp_(npp), id_(CurrentInstance(npp)) {
    NoteInstanceBegins(id_, *this);  // first, since it may throw
    npp_->pdata = this;
  }
  // By now the page's onStop has run. From here on, nothing more is kept for the page.
  ~PageContext() {
    PageLink::CloseAll(id_);
    npp_->pdata = nullptr;
    NoteInstanceEnds(id_);
    PageReference::ReleaseAll(id_);
  }

  const NPP npp_;
  const InstanceId id_;
  PagePermissions permissions_;
};

}  // namespace lumo
