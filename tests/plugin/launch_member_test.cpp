#include <gmock/gmock.h>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/support/machine.h"
#include "tests/support/page_test.h"
#include "tools/runtime/calls.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

class LaunchApp : public PageTest {
 protected:
  // The launch file that the launcher is started on, checked to be UTF-16 without a byte to spare.
  std::string Launch(Page& page, const std::string& object) {
    const std::string result = page.Run("Deploy.launchApp(" + object + ")").text;
    if (result != "1") return "launchApp gave " + result;

    const standin::Call call = standin::AwaitCalls().at(0);
    const std::wstring path = TempDirectory().value() + LaunchFiles().at(0).name;
    EXPECT_EQ(call.file, launcher_);
    EXPECT_EQ(call.text, Concat(L"\"", launcher_, L"\" -nocodebase \"", path, L"\""));

    const std::string bytes = ReadFileBytes(path).value();
    DeleteFileW(path.c_str());
    const std::wstring text = RegValue{REG_SZ, bytes}.AsText();
    EXPECT_EQ(BytesOf(text), bytes);
    return ToNarrow(text, Encoding::kUtf8);
  }

  static std::vector<FoundFile> LaunchFiles() {
    return FindFiles(TempDirectory().value() + L"JNL*.tmp").value_or(std::vector<FoundFile>());
  }

  const std::wstring launcher_ =
      standin::Install({.home = L"C:\\Lumo f\u00fcr alle"}).Bin() + L"\\lumows.exe";
};

TEST_F(LaunchApp, WritesTheLaunchFileAndStartsWebStartOnIt) {
  PutDirectory(L"C:\\Z\u00e4hes Temp");
  SetEnvironmentVariableW(L"TMP", L"C:\\Z\u00e4hes Temp");
  Page page(browser_, {.url = "file:///C:/web/page.html"});
  EXPECT_EQ(Launch(page, "{url: 'app.jnlp', vmargs: ['-Xmx256m'], params: {b: '2', a: '1'}}"),
            "docbase=file:///C:/web/page.html\n"
            "jnlphref=app.jnlp\n"
            "embedded=\n"
            "vmarg.0=-Xmx256m\n"
            "vmarg.length=1\n"
            "name.0=a\n"
            "value.0=1\n"
            "name.1=b\n"
            "value.1=2\n"
            "param.length=2\n");
}

TEST_F(LaunchApp, PassesOnOnlySafeStrings) {
  const std::pair<std::string, std::string> cases[] = {
      {"jnlp_content: '<jnlp/>'", "<jnlp/>\n"},
      {"jnlp_content: 5, vmargs: '-Xint', appargs: null, params: 1", "\n"},
      {"params: {}, appargs: [], vmargs: {}",
       "\nvmarg.length=0\napparg.length=0\nparam.length=0\n"},
      {"appargs: ['a', 1, null, 'b']", "\napparg.0=a\napparg.1=b\napparg.length=2\n"},
      {"vmargs: ['1%', 'a\\u0000b', 'a\\nvmarg.9=b', '\\ud800', 'ok']",
       "\nvmarg.4=ok\nvmarg.length=5\n"},
      {"params: {b: '2', 'a\"': '1', B: '3', A: '\\\\', 7: 'index', n: 4}",
       "\nname.1=B\nvalue.1=3\nname.3=b\nvalue.3=2\nparam.length=4\n"},
      {"appargs: {length: 2.9, 0: 'a', 1: 'b', 2: 'c'}",
       "\napparg.0=a\napparg.1=b\napparg.length=2\n"},
      {"vmargs: {length: '1', 0: 'a'}, appargs: {length: 4294967297, 0: 'a'}",
       "\nvmarg.length=0\napparg.length=0\n"},
      {"appargs: {length: 3, 0: 'a', get 1() { throw 1; }, 2: 'c'}",
       "\napparg.0=c\napparg.length=1\n"},
      {"appargs: {length: 65536, 65535: 'z'}", "\napparg.0=z\napparg.length=1\n"},
      {"jnlp_content: 'x'.repeat(1e6)", std::string(1'000'000, 'x') + "\n"},
  };
  Page page(browser_, {.url = "http://host/"});
  for (const auto& [members, rest] : cases) {
    EXPECT_EQ(Launch(page, "{url: '', " + members + "}"),
              "docbase=http://host/\njnlphref=\nembedded=" + rest)
        << members;
  }
}

TEST_F(LaunchApp, TakesTheDocumentsAddressFromWhereItCan) {
  const std::pair<std::string, std::string> cases[] = {
      {"document = {URL: 5, documentURI: 'uri'}", "uri"},
      {"document = {URL: 5, documentURI: 6}", ""},
      {"document = {get URL() { throw 1; }, documentURI: 'uri'}", ""},
      {"document = null", ""},
  };
  for (const auto& [prologue, address] : cases) {
    Page page(browser_, {.prologue = prologue});
    EXPECT_EQ(Launch(page, "{url: 'a'}"), "docbase=" + address + "\njnlphref=a\nembedded=\n");
  }
}

TEST_F(LaunchApp, RefusesBeforeItWritesAnything) {
  Page page(browser_);
  for (const std::string arguments :
       {"", "'a'", "null", "{url: 'a'}, 1", "{}", "{url: 5}", "Deploy", "{url: 'a\\u0000b'}",
        "{url: '\\ud800'}", "{url: 'a', jnlp_content: 'a\\nb'}",
        "{url: 'a', vmargs: {length: 65537, get 65536() { walked = true; }}}",
        "{url: 'a', appargs: new Array(2147483647)}"}) {
    ExpectResults(page, {{"Deploy.launchApp(" + arguments + ")", "0"}});
  }
  ExpectResults(page, {{"window.walked", "undefined"},
                       {"document.URL += '%20'; Deploy.launchApp({url: 'a'})", "0"}});
  EXPECT_THAT(LaunchFiles(), testing::IsEmpty());
}

}  // namespace
}  // namespace lumo
