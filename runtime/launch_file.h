// The text in which a launcher is told what to start.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

enum class LauncherChoice : int32_t { kWebStart, kPlugin };

struct LaunchParams {
  std::map<std::wstring, std::wstring> params = {};
  std::vector<std::wstring> vmargs = {};
  std::vector<std::wstring> appargs = {};
  // Whether the page gave each of the three at all, if only an empty one.
  bool hasParams = false;
  bool hasVmArgs = false;
  bool hasAppArgs = false;
  LauncherChoice launcherKind = LauncherChoice::kWebStart;
};

// Appends "\nprefix.N=item" for each item, and then "\nprefix.length=" with their number.
void AppendIndexedArgs(std::wstring& text, std::wstring_view prefix,
                       const std::vector<std::wstring>& items);

// One name=value to a line. The first three texts must be free of unsafe characters. An argument or
// a parameter that isn't is left out, but keeps its number and is counted.
std::wstring FormatLaunchFile(std::wstring_view jnlpHref, std::wstring_view docBase,
                              std::wstring_view embedded, const LaunchParams& params);

}  // namespace lumo
