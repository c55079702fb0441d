#include "runtime/deploy_bin.h"

#include "common/modules.h"
#include "common/product.h"

namespace lumo {

std::wstring GetDeployBin() {
  return GetModuleDirectory(kDeployCoreName, PathForm::kLong).value_or(L"");
}

std::wstring HomeOfBin(std::wstring_view bin) {
  constexpr std::wstring_view kSuffix = kBinDirectory;
  if (bin.size() >= kSuffix.size()) bin.remove_suffix(kSuffix.size());
  return std::wstring(bin);
}

}  // namespace lumo
