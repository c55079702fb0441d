#include "runtime/launch_file.h"

#include "platform/text.h"
#include "runtime/unsafe_chars.h"

namespace lumo {
namespace {

void AppendItem(std::wstring& text, std::wstring_view prefix, size_t index,
                std::wstring_view item) {
  text += Concat(L"\n", prefix, L".", std::to_wstring(index), L"=", item);
}

void AppendParams(std::wstring& text, const std::map<std::wstring, std::wstring>& params) {
  size_t index = 0;
  for (const auto& [name, value] : params) {
    if (!HasUnsafeChars(name) && !HasUnsafeChars(value)) {
      AppendItem(text, L"name", index, name);
      AppendItem(text, L"value", index, value);
    }
    ++index;
  }
  text += L"\nparam.length=" + std::to_wstring(params.size());
}

}  // namespace

void AppendIndexedArgs(std::wstring& text, std::wstring_view prefix,
                       const std::vector<std::wstring>& items) {
  for (size_t index = 0; index < items.size(); ++index) {
    if (!HasUnsafeChars(items[index])) AppendItem(text, prefix, index, items[index]);
  }
  text += Concat(L"\n", prefix, L".length=", std::to_wstring(items.size()));
}

std::wstring FormatLaunchFile(std::wstring_view jnlpHref, std::wstring_view docBase,
                              std::wstring_view embedded, const LaunchParams& params) {
  std::wstring text =
      Concat(L"docbase=", docBase, L"\njnlphref=", jnlpHref, L"\nembedded=", embedded);
  if (params.hasVmArgs) AppendIndexedArgs(text, L"vmarg", params.vmargs);
  if (params.hasAppArgs) AppendIndexedArgs(text, L"apparg", params.appargs);
  if (params.hasParams) AppendParams(text, params.params);
  text += L'\n';
  return text;
}

}  // namespace lumo
