#pragma once

namespace lumo::standin {

// Wine's ieframe.dll lacks IERefreshElevationPolicy, without which no registration succeeds. This
// puts a stand-in in its place, for every process. Throws anywhere but on a throwaway machine.
void SupplyElevationRefresh();

}  // namespace lumo::standin
