#include <gmock/gmock.h>

#include "installer/manifest_file.h"
#include "installer/xml_reader.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

// name[attribute=value](children) for an element, and 'text' for a text.
std::wstring Outline(const XmlNode* node) {
  std::wstring text;
  for (; node; node = node->next) {
    text += node->type == XmlNode::Type::kText ? L"'" + node->name + L"'" : node->name;
    for (const auto& [name, value] : node->attrs) text += L"[" + name + L"=" + value + L"]";
    if (node->firstChild) text += L"(" + Outline(node->firstChild) + L")";
    if (node->next) text += L" ";
  }
  return text;
}

TEST(XmlReader, ForgivesInItsOwnWays) {
  const std::pair<const wchar_t*, const wchar_t*> kCases[] = {
      {L"<?xml v?><!-- <x> --><a> <b x=\"&amp;\"/> <c></c> </a>", L"a(b[x=&amp;] c)"},
      {L"<!DOCTYPE a><a/>", L""},
      {L"<a v=1/>", L"a[v=1/>]"},
      {L"<a v = \"1\" />", L"a[v=]"},
      {L"<a>x &lt; y &amp;lt; &z <b/></a>", L"a('x < y &lt; &z ') b"},
      {L"<a><b></wrong ><c/></a>", L"a(b c)"},
      {L"<a v=\"open", L"a[v=open]"},
      {L"<a><!-- open", L"a"},
      {L"<a \f v=\"1\"/>", L"a[v=1]"},
  };
  for (const auto& [text, outline] : kCases)
    EXPECT_EQ(Outline(ParseXml(text).root()), outline) << text;
  EXPECT_EQ(XmlGetAttribute(*ParseXml(L"<a x=\"1\" x=\"2\"/>").root(), L"x"), L"2");
}

TEST(ManifestSelection, PicksByPatternTypeAndGx) {
  const ManifestText manifest{
      LR"(<lumo-deployment-toolkit>
      <lumo version="1.8.0_391" url="391" security-baseline="true" bundle="b391"/>
      <other version="9" url="other"/>
      <lumo version="9.9"/>
      <lumo version="1.8.0_401" url="online" type="online" gxversion="2.2.1"/>
      <lumo version="1.8.0_401" url="kernel" type="kernel" security-baseline="true"/>
      <lumo version="1.7.0_80" url="7" gxversion="2.4"/>
    </lumo-deployment-toolkit>)"};
  using enum InstallerType;
  using enum SelectionResult;
  const struct {
    ManifestQuery query;
    SelectionResult result;
    std::wstring url = {};
  } kCases[] = {
      {{L""}, kSelected, L"online"},
      {{L"1.8+", L"", kKernel}, kSelected, L"kernel"},
      {{L"1.8+", L"2.2+", kKernel}, kSelected, L"online"},
      {{L"1.8.0_9+"}, kNoEntry},
      {{L"1.8+", L"3+"}, kGxNotMet},
      {{L"1.8+", L"2.3+"}, kNoEntry},
      {{L"1.8*", L"3+"}, kNoEntry},
      {{L"1.7*"}, kSelected, L"7"},
      {{L"1.8.0_401"}, kSelected, L"kernel"},
      {{L"1.8.0_401", L"", kOnline}, kSelected, L"online"},
      {{L"1.8.0_391"}, kSelected, BundleUrl(L"b391")},
      {{L"1.8.0"}, kNoEntry},
  };
  for (const auto& [query, result, url] : kCases) {
    const Selection selection = SelectEntry(manifest, query);
    EXPECT_EQ(selection.result, result) << std::wstring(query.versionKey);
    EXPECT_EQ(selection.url, url) << std::wstring(query.versionKey);
  }
  EXPECT_EQ(SelectEntry(manifest, {L""}).baselines, (SecurityBaselineMap{{L"1.8.0_391", L"b391"}}));
  EXPECT_EQ(SelectEntry({L"<html/>"}, {L""}).result, kWrongRoot);
}

// The GX requirement is a pattern, and its last character is no part of the version it names.
TEST(ManifestSelection, TheGxRequirementIsMetByTheVersionItNames) {
  const ManifestText manifest{
      LR"(<lumo-deployment-toolkit>
      <lumo version="1.8.0_401" url="u" gxversion="2.0"/>
    </lumo-deployment-toolkit>)"};
  using enum SelectionResult;
  const std::pair<const wchar_t*, SelectionResult> kCases[] = {
      {L"2.0+", kSelected}, {L"1.9+", kSelected}, {L"2.0*", kSelected},
      {L"2.0", kSelected},  {L"2.1+", kGxNotMet}, {L"2.0.1+", kGxNotMet},
  };
  for (const auto& [requirement, result] : kCases)
    EXPECT_EQ(SelectEntry(manifest, {L"1.8+", requirement}).result, result) << requirement;
}

// The limit may fall inside an entry's content, but not inside its start tag: a later attribute
// could have named another installer.
TEST(ManifestFile, AnEntryWhoseStartTagTheLimitCutsIsNoCandidate) {
  const std::string head = "<lumo-deployment-toolkit>\r\n<lumo version=\"1\" url=\"old\"/>";
  const std::string empty = "<lumo version=\"2\" url=\"whole\"/>";
  const std::string full = "<lumo version=\"2\" url=\"whole\">text</lumo>";
  const struct {
    std::string entry;
    size_t kept;  // of the entry, within the limit
    const wchar_t* url;
  } kCases[] = {
      {empty, empty.size(), L"whole"},      {empty, empty.size() - 1, L"old"},
      {empty, empty.size() - 5, L"old"},    {full, full.size(), L"whole"},
      {full, full.size() - 3, L"whole"},    {full, full.find("text") + 2, L"whole"},
      {full, full.find('>') + 1, L"whole"}, {full, full.find('>'), L"old"},
  };
  for (const auto& [entry, kept, url] : kCases) {
    // A line's end in the file is one character of the manifest.
    const std::string padding(16384 - (head.size() - 1) - kept, ' ');
    PutFile(L"C:\\manifest.xml", head + padding + entry + "</lumo-deployment-toolkit>");
    EXPECT_EQ(SelectManifestEntry(L"C:\\manifest.xml", L"", L"").url, url) << entry << kept;
  }
  EXPECT_EQ(SelectManifestEntry(L"C:\\missing.xml", L"", L"").result, SelectionResult::kNoEntry);
}

}  // namespace
}  // namespace lumo
