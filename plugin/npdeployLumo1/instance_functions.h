#pragma once

#include "platform/npapi/function_tables.h"

namespace lumo {

// Writes the NPP functions into as much of the browser's table as its size field covers. True when
// that was all of them.
bool FillPluginFunctions(NPPluginFuncs& table);

}  // namespace lumo
