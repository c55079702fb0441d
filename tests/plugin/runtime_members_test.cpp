#include <gmock/gmock.h>

#include "common/registry_names.h"
#include "platform/files.h"
#include "platform/library.h"
#include "tests/support/heap_blocks.h"
#include "tests/support/machine.h"
#include "tests/support/page_test.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using RuntimeMembers = PageTest;

constexpr wchar_t kUpdatePolicyKey[] = L"SOFTWARE\\Velmor\\Lumo Update\\Policy";
constexpr char kShow[] =
    "function show(r) { return [r.version, r.home, r.isBrowserDefault(), r.isRunning()]; }";

// The second is the browsers' runtime.
void InstallTwoRuntimes() {
  standin::Install({.version = L"1.6.0_20", .pluginVersion = L"10.4.0", .home = L"C:\\old"});
  standin::Install({.home = L"C:\\n\u00e9w", .gxVersion = L"8.0.121"});
}

TEST_F(RuntimeMembers, AnswerOnAMachineWithoutARuntime) {
  Page page(browser_);
  ExpectResults(
      page,
      {
          {"[Deploy.browserRVM, Deploy.runningRVM, Deploy.deployVersion]", "[null, null, '']"},
          {"[Deploy.rvms.length, Deploy.rvms.getLength(), 0 in Deploy.rvms]", "[0, 0, false]"},
          {"Deploy.rvms.get(0)", kCallFails},
          {"[Deploy.getInstalledGXVersion(), Deploy.getInstalledGXVersion('2.0+')]",
           "[null, null]"},
          {"[Deploy.isPlugin2(), Deploy.getLumoGXEnabled('any', 2)]", "[0, 1]"},
          {"[Deploy.validateSetup(), Deploy.fixSetup(), Deploy.launchApp({url: 'a'})]",
           "[1, 1, 0]"},
          {"Deploy.rvms = 1", kCallFails},
      });
}

TEST_F(RuntimeMembers, SeeEachChangeAtTheirNextRead) {
  Page page(browser_, {.prologue = kShow});
  ExpectResults(page, {{"var list = Deploy.rvms; [list.length, Deploy.browserRVM]", "[0, null]"}});

  InstallTwoRuntimes();
  const Library vm(LoadLibraryW(L"C:\\old\\bin\\q5vm\\rvm.dll"));
  ExpectResults(
      page,
      {
          {"[list.length, Deploy.rvms === list, list.length]", "[0, true, 2]"},
          {"var kept = list[0]; show(kept)", "['1.6.0_20', 'C:\\old', false, true]"},
          {"show(list.get(1))", "['1.8.0_121', 'C:\\n\u00e9w', true, false]"},
          {"list[1].lumogxVersion", "'8.0.121'"},
          {"kept.lumogxVersion", kCallFails},
          {"[Deploy.browserRVM.version, Deploy.runningRVM.version]", "['1.8.0_121', '1.6.0_20']"},
          {"Deploy.browserRVM === Deploy.browserRVM", "true"},
          {"[Deploy.deployVersion, Deploy.validateSetup('ignored')]", "['11.121.0', 2]"},
      });

  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRuntimesKey);
  ExpectResults(
      page, {{"[Deploy.rvms.length, Deploy.browserRVM, kept.version]", "[0, null, '1.6.0_20']"}});
}

TEST_F(RuntimeMembers, TheListTakesOnlyANumberInRangeForAnIndex) {
  InstallTwoRuntimes();
  Page page(browser_);
  ExpectResults(page,
                {{"var list = Deploy.rvms; [list.get(1.9) === list[1], list.get(-0.5) === list[0]]",
                  "[true, true]"},
                 {"[1 in list, 2 in list, 'get' in list]", "[true, false, true]"}});
  for (const std::string arguments :
       {"", "0, 0", "-1", "2", "'0'", "true", "null", "{}", "NaN", "Infinity", "4294967296"}) {
    ExpectResults(page, {{"list.get(" + arguments + ")", kCallFails}});
  }

  for (int update = 0; update < 1024; ++update) {
    PutString(HKEY_LOCAL_MACHINE, RuntimeKey(Format(L"1.5.0_%d", update)), kLumoHome, L"C:\\old");
  }
  ExpectResults(page, {{"list(true); list('4'); list(4.5); list(0); list.length", "2"},
                       {"list()", kCallFails},
                       {"list(4); list.length", "1024"}});
}

TEST_F(RuntimeMembers, ADeployObjectReadsEachArgumentAsItsOwnType) {
  InstallTwoRuntimes();
  Page page(browser_, {.prologue = kShow});
  ExpectResults(page,
                {
                    {"var r = Deploy.rvms[0]; r(false); r(true); r(null); r(0.5); r(3); r.version",
                     "'1.6.0_20'"},
                    {"r(2, 'v', 7, 'h', true, 1); show(r)", "['v', 'h', true, false]"},
                    {"r.lumogxVersion", kCallFails},
                    {"r()", kCallFails},
                    {"r(2, 'v', '', 'h', true)", kCallFails},
                    {"r(2, '', 'gx', 'h', true, true); r.isRunning()", kCallFails},
                    {"r.home", kCallFails},
                    {"r(0); r.version", "'1.8.0_121'"},
                });
}

TEST_F(RuntimeMembers, CompareVersionsAndNameTheirMimeTypes) {
  const auto exactly = [](const std::string& version) {
    return "'application/x-lumo-applet;lpi-version=" + version + "'";
  };
  Page page(browser_);
  ExpectResults(page, {
                          {"Deploy.compareVersion('1.8.0_21', '1.8.0')", "1"},
                          {"Deploy.compareVersion('2.0.0', '10.0.0')", "-4"},
                          {"Deploy.getStaticMimeType('1.6.0_5')", exactly("1.6.0_05")},
                          {"Deploy.getStaticMimeType('1.3.1')", exactly("1.3.1")},
                          {"Deploy.getStaticMimeType('1.6.0')", exactly("1.6")},
                          {"Deploy.getStaticMimeType('1.3.0_99')", kCallFails},
                          {"Deploy.getDynamicMimeType('1.3.0_99')",
                           "'application/x-lumo-applet;version=1.3'"},
                      });
  for (const std::string bad : {"'1.6'", "160", "null", "['1.6.0']", "'1.6.0\\u0000'",
                                "'1.6.\\ud800'", "'1.6.' + '9'.repeat(1e6)", "'1.6.0', '1.6.0'"}) {
    ExpectResults(page, {{"Deploy.compareVersion('1.6.0', " + bad + ")", kCallFails},
                         {"Deploy.compareVersion(" + bad + ", '1.6.0')", kCallFails},
                         {"Deploy.getDynamicMimeType(" + bad + ")", kCallFails}});
  }
  ExpectResults(page, {{"Deploy.compareVersion('1.6.0')", kCallFails},
                       {"Deploy.getStaticMimeType()", kCallFails}});
}

TEST_F(RuntimeMembers, PreferASeparateGxRuntimeToTheBrowsersOwn) {
  standin::Install({.gxVersion = L"8.0.121"});
  for (const wchar_t* version : {L"1.8.0", L"2.10.0", L"2.9.0"}) {
    RegKey::Create(HKEY_LOCAL_MACHINE, Concat(L"SOFTWARE\\Brenvik\\LumoGX\\", version));
  }
  Page page(browser_);
  ExpectResults(
      page,
      {
          {"var gx = Deploy.getInstalledGXVersion; [gx('2.0+'), gx('')]", "['2.9.0', '2.9.0']"},
          {"[gx('2.9.1+'), gx(), gx(2), gx('2.0+', 1)]",
           "['8.0.121', '8.0.121', '8.0.121', '8.0.121']"},
          {"[gx('1.8*'), gx('9+'), gx('0'.repeat(1e6) + '+')]", "[null, null, null]"},
      });
  SetEnvironmentVariableW(L"FORCED_GX_ROOT", L"anywhere");
  ExpectResults(page, {{"gx('9+')", "'2.0+'"}});
}

TEST_F(RuntimeMembers, ReportWebStartAndItsPluginFromSoundValuesOnly) {
  standin::Install();
  Page page(browser_);
  ExpectResults(page, {{"[Deploy.isPlugin2(), Deploy.isPlugin2(1)]", "[1, 0]"}});

  const std::string bytes(BytesOf(kPluginVersion));
  const std::pair<RegValue, const char*> cases[] = {
      {TextValue(REG_EXPAND_SZ, kPluginVersion), "['', 0]"},
      {TextValue(REG_SZ, std::wstring(2048, L'1')), "['', 0]"},
      {{REG_SZ, bytes + '1'}, "['11.121.0', 1]"},
      {TextValue(REG_SZ, L"11.0.0"), "['11.0.0', 0]"},
      {{REG_SZ, bytes}, "['11.121.0', 1]"},
  };
  for (const auto& [value, result] : cases) {
    PutValue(HKEY_LOCAL_MACHINE, kWebStartsKey, kCurrentVersion, value);
    ExpectResults(page, {{"[Deploy.deployVersion, Deploy.isPlugin2()]", result}});
  }

  browser_.host().functions().version = 18;
  ExpectResults(page, {{"Deploy.isPlugin2()", "0"}});
  browser_.host().functions().version = 19;
  ExpectResults(page, {{"Deploy.isPlugin2()", "1"}});
  PutDword(HKEY_LOCAL_MACHINE, PluginKey(kPluginVersion), kUseNewLumoPlugin, 2);
  ExpectResults(page, {{"Deploy.isPlugin2()", "0"}});
}

TEST_F(RuntimeMembers, SwitchTheUpdateCheckBackOn) {
  PutDword(HKEY_CURRENT_USER, kUpdatePolicyKey, L"EnableAutoUpdateCheck", 1);
  Page page(browser_);
  ExpectResults(page,
                {
                    {"[Deploy.setAutoUpdateEnabled(true), Deploy.isAutoUpdateEnabled()]", "[0, 0]"},
                    {"[Deploy.setAutoUpdateEnabled(), Deploy.isAutoUpdateEnabled()]", "[1, 1]"},
                    {"Deploy.isAutoUpdateEnabled(1)", "0"},
                });
}

TEST_F(RuntimeMembers, ARefusedPageSeesThemAllButMayUseOnlySome) {
  const standin::Runtime runtime = standin::Install();
  Page page = RefusedPage();
  for (const std::string use :
       {"rvms", "browserRVM", "runningRVM", "launchApp({url: 'a'})", "isAutoUpdateEnabled()",
        "setAutoUpdateEnabled()", "isPlugin2()", "getLumoGXEnabled()", "getInstalledGXVersion()"}) {
    ExpectResults(page, {{"'" + use.substr(0, use.find('(')) + "' in Deploy", "true"},
                         {"Deploy." + use, kCallFails}});
  }
  ExpectResults(page, {
                          {"[Deploy.version, Deploy.deployVersion]", "['11.121.0', '11.121.0']"},
                          {"Deploy.compareVersion('1.7.0', '1.6.0')", "3"},
                          {"[Deploy.getStaticMimeType('1.6.0').slice(-3), "
                           "Deploy.getDynamicMimeType('1.6.0').slice(-3)]",
                           "['1.6', '1.6']"},
                          {"[Deploy.validateSetup(), Deploy.fixSetup()]", "[0, 0]"},
                      });
  EXPECT_THAT(standin::TakeCalls(),
              testing::ElementsAre(testing::FieldsAre(
                  runtime.Bin() + L"\\verguard.exe",
                  testing::EndsWith(L" -high -lpisetup -register -new"), testing::_)));
}

TEST_F(RuntimeMembers, DoWithoutObjectsThatTheBrowserCannotMake) {
  standin::Install();
  Page page(browser_);
  ExpectResults(page, {{"Deploy.rvms.length", "1"}});
  browser_.host().functions().createobject = [](auto...) -> NPObject* { return nullptr; };
  ExpectResults(page, {{"[Deploy.rvms.length, Deploy.browserRVM]", "[0, null]"},
                       {"element.rvms", kCallFails}});
}

TEST_F(RuntimeMembers, LeaveNothingBehindInWhicheverOrderTheBrowserFreesThem) {
  using Order = browser::Host::SweepOrder;
  InstallTwoRuntimes();
  browser_.host().SweepIn(Order::kOldestFirst);
  const HeapBlocks blocks(browser_.library());
  const auto visit = [&] {
    Page page(browser_);
    ExpectResults(page, {{"[Deploy.rvms[0].version, Deploy.rvms.length, element.browserRVM.version,"
                          " Deploy.runningRVM, Deploy.validateSetup(), Deploy.isPlugin2(),"
                          " Deploy.launchApp({url: '%', params: {a: 'b'}, vmargs: ['c', {}]})]",
                          "['1.6.0_20', 2, '1.8.0_121', null, 2, 1, 0]"}});
  };
  visit();
  const std::pair before(CountHandles(), blocks.count());
  visit();
  browser_.host().SweepIn(Order::kNewestFirst);
  visit();
  EXPECT_EQ(std::pair(CountHandles(), blocks.count()), before);
}

}  // namespace
}  // namespace lumo
