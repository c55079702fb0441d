#include "plugin/npdeployLumo1/page_origin.h"

#include <winsock2.h>

#include <gmock/gmock.h>
#include <urlmon.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "common/registry_names.h"
#include "tests/support/import_swap.h"
#include "tests/support/machine.h"
#include "tests/support/page_test.h"

namespace lumo {
namespace {

using testing::ElementsAre;

const std::multimap<std::string, const char*> kForward = {
    {"wiki", "10.0.0.1"},           {"Wiki.Corp.Test", "10.0.0.9"},
    {"Wiki.Corp.Test", "10.0.0.1"}, {"a.b.c.d", "10.0.0.1"},
    {"a.b.c.d.e", "10.0.0.1"},      {"nameless", "10.0.0.2"},
    {"liar.test", "203.0.113.1"},   {"3405803779", "203.0.113.3"},
    {"pc.corp.test", "10.0.0.7"},   {"", "127.0.0.1"},
};
const std::map<std::string, const char*> kReverse = {
    {"10.0.0.1", "Wiki.Corp.Test"}, {"203.0.113.1", "Wiki.Corp.Test"}, {"203.0.113.2", "unknown"},
    {"203.0.113.3", "3405803779"},  {"127.0.0.1", "pc.corp.test"},
};

// Like Winsock's own, each answer overwrites the last.
hostent* Answer(const std::string& name, const std::vector<u_long>& addresses) {
  static char text[64];
  static u_long store[4];
  static char* list[5];
  static hostent entry{text, nullptr, AF_INET, sizeof(u_long), list};
  std::strcpy(text, name.c_str());
  std::ranges::fill(list, nullptr);
  for (size_t i = 0; i < addresses.size(); ++i) {
    list[i] = reinterpret_cast<char*>(&(store[i] = addresses[i]));
  }
  return &entry;
}

hostent* WINAPI LookUpForwards(const char* name) {
  std::vector<u_long> addresses;
  for (const auto& [known, address] : kForward) {
    if (known == name) addresses.push_back(inet_addr(address));
  }
  return addresses.empty() ? nullptr : Answer(name, addresses);
}

hostent* WINAPI LookUpBackwards(const char* address, int, int) {
  const auto found = kReverse.find(inet_ntoa(*reinterpret_cast<const in_addr*>(address)));
  return found == kReverse.end() ? nullptr : Answer(found->second, {});
}

// Wine's own manager cannot add mappings.
struct Zones final : IInternetSecurityManager {
  std::set<std::wstring> mappings;
  DWORD zone = URLZONE_INTRANET;
  HRESULT result = S_OK;

  std::wstring askedUrl;
  std::set<std::wstring> mappingsWhenAsked;
  std::function<void()> onMapped = [] {};

  STDMETHODIMP MapUrlToZone(LPCWSTR url, DWORD* answer, DWORD) override {
    askedUrl = url;
    mappingsWhenAsked = mappings;
    *answer = zone;
    return result;
  }
  STDMETHODIMP SetZoneMapping(DWORD mappedZone, LPCWSTR pattern, DWORD action) override {
    EXPECT_EQ(mappedZone, DWORD{URLZONE_INTRANET});
    const bool done =
        action == SZM_CREATE ? mappings.insert(pattern).second : mappings.erase(pattern);
    if (action == SZM_CREATE) onMapped();
    return done ? S_OK : E_FAIL;
  }

  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP SetSecuritySite(IInternetSecurityMgrSite*) override { return E_NOTIMPL; }
  STDMETHODIMP GetSecuritySite(IInternetSecurityMgrSite**) override { return E_NOTIMPL; }
  STDMETHODIMP GetSecurityId(LPCWSTR, BYTE*, DWORD*, DWORD_PTR) override { return E_NOTIMPL; }
  STDMETHODIMP ProcessUrlAction(LPCWSTR, DWORD, BYTE*, DWORD, BYTE*, DWORD, DWORD, DWORD) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP QueryCustomPolicy(LPCWSTR, REFGUID, BYTE**, DWORD*, BYTE*, DWORD, DWORD) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP GetZoneMappings(DWORD, IEnumString**, DWORD) override { return E_NOTIMPL; }
};

bool IsIntranet(Zones& zones, const std::wstring& url) {
  SWAP_IMPORT(gethostbyname, LookUpForwards);
  SWAP_IMPORT(gethostbyaddr, LookUpBackwards);
  return IsIntranetUrl(zones, url);
}

void PutSearchList(const std::wstring& list) {
  PutString(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters",
            L"SearchList", list);
}

TEST(PageOrigin, IsJudgedByAReverseNameThatLeadsBack) {
  const struct {
    const wchar_t* page;
    std::wstring asked;
  } kCases[] = {
      {L"https://user@wiki:8443/a?b#c", L"https://wiki.corp.test"},
      {L"http://10.0.0.1/", L"http://wiki.corp.test"},
      {L"http://a.b.c.d/", L"http://wiki.corp.test"},
      {L"http://127.0.0.1/", L"http://pc.corp.test"},
      {L"http://a.b.c.d.e/", L""},
      {L"http://unknown/", L""},
      {L"http://nameless/", L""},
      {L"http://liar.test/", L""},
      {L"http://203.0.113.2/", L""},
      {L"http://203.0.113.3/", L""},
      {L"http://wiki%2F@liar.test/", L""},
      {L"file:///C:/page.html", L""},
      {L"about:blank", L""},
      {L"", L""},
  };
  for (const auto& [page, asked] : kCases) {
    Zones zones;
    EXPECT_EQ(IsIntranet(zones, page), !asked.empty()) << page;
    EXPECT_EQ(zones.askedUrl, asked) << page;
  }

  Zones zones;
  for (zones.zone = 0; zones.zone <= URLZONE_UNTRUSTED; ++zones.zone) {
    EXPECT_EQ(IsIntranet(zones, L"http://wiki/"), zones.zone <= 1) << zones.zone;
  }
}

TEST(PageOrigin, SearchSuffixesAreIntranetForTheOneQuery) {
  PutSearchList(L"Alpha.Beta,gamma,,kept.test");
  for (const HRESULT result : {S_OK, E_FAIL}) {
    Zones zones;
    zones.mappings = {L"*.kept.test"};
    zones.result = result;
    EXPECT_EQ(IsIntranet(zones, L"http://wiki/"), result == S_OK);
    EXPECT_THAT(zones.mappingsWhenAsked, ElementsAre(L"*.alpha.beta", L"*.kept.test"));
    EXPECT_THAT(zones.mappings, ElementsAre(L"*.kept.test"));
  }

  for (const size_t length : {1021, 1022}) {
    PutSearchList(std::wstring(length, L'.'));
    Zones zones;
    IsIntranet(zones, L"http://wiki/");
    EXPECT_EQ(zones.mappingsWhenAsked.size(), length == 1021 ? 1u : 0u);
  }
}

// Memory runs out right after the first mapping, or right after the last.
TEST(PageOrigin, MappingsAreRemovedAfterAnException) {
  static bool failNext;
  SWAP_IMPORT(malloc, [](size_t size) {
    return std::exchange(failNext, false) ? nullptr : calloc(1, size);
  });
  PutSearchList(L"first.corp.test,second.corp.test");
  for (const size_t mapped : {1, 2}) {
    Zones zones;
    zones.onMapped = [&] { failNext = zones.mappings.size() == mapped; };
    EXPECT_THROW(IsIntranet(zones, L"http://wiki/"), std::bad_alloc);
    EXPECT_THAT(zones.mappings, ElementsAre());
  }
}

void PutLocalhostInZone(DWORD zone) {
  PutDword(HKEY_CURRENT_USER,
           L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ZoneMap\\Domains\\"
           L"localhost",
           L"http", zone);
}

using DomainCheck = PageTest;

// Without an origin from the browser, as with an older one, the page's address decides.
TEST_F(DomainCheck, KeepsTheGatedMembersForIntranetPages) {
  const auto expectGate = [&](const char* url, const char* gated) {
    SCOPED_TRACE(url);
    Page page(browser_, {.url = url});
    ExpectResults(page, {{"Deploy.getLumoGXEnabled()", gated},
                         {"element.getLumoGXEnabled()", gated},
                         {"Deploy.version", "'11.121.0'"}});
  };

  expectGate("http://www.far.away.example.test/", "1");
  PutDword(HKEY_LOCAL_MACHINE, kToolkitKey, L"EnableDomainCheck", 1);
  PutLocalhostInZone(URLZONE_INTRANET);
  expectGate("http://localhost/page.html", "1");
  expectGate("http://127.0.0.1:8080/page.html", "1");
  expectGate("http://www.far.away.example.test/", kCallFails);
  PutLocalhostInZone(URLZONE_INTERNET);
  expectGate("http://localhost/page.html", kCallFails);
}

// A page can say what it likes of its own address. What the browser names as its origin decides.
TEST_F(DomainCheck, GoesByTheOriginThatTheBrowserNames) {
  constexpr char kClaimsLocalhost[] =
      "Object.defineProperty(document, 'URL', {value: 'http://localhost/page.html'})";
  const struct {
    const char* url;
    std::optional<std::string> origin;
    const char* prologue;
    const char* gated;
  } kCases[] = {
      {"http://www.far.away.example.test/", "http://www.far.away.example.test", kClaimsLocalhost,
       kCallFails},
      {"http://localhost/page.html", "http://www.far.away.example.test", "", kCallFails},
      {"http://www.far.away.example.test/", "http://localhost:8080", "", "1"},
      {"http://localhost/page.html", "http://localhost", "delete document.URL", "1"},
      {"http://localhost/page.html", "null", "", kCallFails},
      {"http://localhost/page.html", "", "", kCallFails},
      {"http://www.far.away.example.test/", std::nullopt, kClaimsLocalhost, "1"},
  };
  PutDword(HKEY_LOCAL_MACHINE, kToolkitKey, L"EnableDomainCheck", 1);
  PutLocalhostInZone(URLZONE_INTRANET);
  for (const auto& [url, origin, prologue, gated] : kCases) {
    SCOPED_TRACE(std::string(url) + " from " + origin.value_or("an older browser") + ", " +
                 prologue);
    Page page(browser_, {.url = url, .origin = origin, .prologue = prologue});
    ExpectResults(page,
                  {{"Deploy.getLumoGXEnabled()", gated}, {"element.getLumoGXEnabled()", gated}});
  }
}

// The browser may ask for the element's object while the check reads the page's address. Until
// the check has decided, the page counts as refused, and then every object goes by its verdict.
TEST_F(DomainCheck, AnObjectMadeBeforeTheVerdictGoesByIt) {
  PutDword(HKEY_LOCAL_MACHINE, kToolkitKey, L"EnableDomainCheck", 1);
  PutLocalhostInZone(URLZONE_INTRANET);
  const NPNetscapeFuncs& npn = browser_.host().functions();
  for (const auto& [url, gated] : {std::pair("http://www.far.away.example.test/", kCallFails),
                                   std::pair("http://localhost/page.html", "1")}) {
    SCOPED_TRACE(url);
    const NPP npp = Page(browser_).npp();  // which the next page gets
    std::optional<bool> answeredEarly;
    const auto askEarly = [&](const std::string&) {
      NPObject* element = nullptr;
      browser_.plugin().getvalue(npp, NPPVpluginScriptableNPObject, &element);
      ASSERT_NE(element, nullptr);
      NPVariant result{};
      answeredEarly = element->_class->invoke(element, npn.getstringidentifier("getLumoGXEnabled"),
                                              nullptr, 0, &result);
      npn.releasevariantvalue(&result);
      npn.releaseobject(element);
    };
    Page page(browser_, {.url = url,
                         .prologue = "var url = document.URL; Object.defineProperty(document,"
                                     " 'URL', {get: function () { console.log(); return url; }})",
                         .echo = askEarly});
    ASSERT_EQ(page.npp(), npp);
    EXPECT_EQ(answeredEarly, false);
    ExpectResults(page, {{"element.getLumoGXEnabled()", gated},
                         {"element.isAutoUpdateEnabled()", gated},
                         {"Deploy.getLumoGXEnabled()", gated},
                         {"element.version", "'11.121.0'"}});
  }
}

TEST_F(DomainCheck, RefusesThePageWhenALibraryIsMissing) {
  PutDword(HKEY_LOCAL_MACHINE, kToolkitKey, L"EnableDomainCheck", 1);
  const ImportSwap missing(
      browser_.library(), "LoadLibraryW", +[](LPCWSTR) { return HMODULE{}; });
  Page page(browser_);
  ExpectResults(page,
                {{"Deploy.getLumoGXEnabled()", kCallFails}, {"Deploy.version", "'11.121.0'"}});
}

}  // namespace
}  // namespace lumo
