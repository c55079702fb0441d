#pragma once

#include <string>
#include <vector>

#include "platform/library.h"
#include "platform/text.h"
#include "registration/registry_script.h"
#include "resources/resource_ids.h"

namespace lumo {

// What a script needs for the page in Internet Explorer's options: its texts, and its icon's file.
inline void AddOptionsPageReplacements(std::vector<Replacement>& map, const std::wstring& module) {
  map.push_back({L"IECPL_OPTIONS_CAPTION", LoadResourceString(IDS_IE_OPTIONS_CAPTION)});
  map.push_back({L"IECPL_OPTIONS_TEXT", Format(LoadResourceString(IDS_IE_OPTIONS_TEXT), L"1.8.0")});
  map.push_back({L"REG_MODULE", module});
}

}  // namespace lumo
