#include "plugin/npdeployLumo1/page_origin.h"

namespace lumo {

// TODO: map the page's host to its security zone.
bool IsPageUrlAllowed(const std::wstring& /*url*/) {
  return true;
}

}  // namespace lumo
