#pragma once

#include <windows.h>

#include <string_view>

#include "platform/handles.h"

namespace lumo {

using Font = Owned<HFONT, DeleteObject>;

struct FontStyle {
  bool underline = false;
  bool bold = false;
};

// A font of that size on that device, whatever its resolution. On a Japanese system the face is
// always "MS UI Gothic".
Font CreateDialogFont(HDC device, std::wstring_view face, int points, FontStyle style = {});

}  // namespace lumo
