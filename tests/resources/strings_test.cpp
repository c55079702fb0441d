#include <gmock/gmock.h>

#include <map>

#include "resources/resource_ids.h"

namespace lumo {
namespace {

constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kTranslations[] = {
    LANG_GERMAN,
    LANG_SPANISH,
    LANG_FRENCH,
    LANG_ITALIAN,
    LANG_JAPANESE,
    LANG_KOREAN,
    LANG_SWEDISH,
    MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN),
    MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED),
    MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL),
};

// Strings are stored in blocks of 16, each after its length.
std::map<UINT, std::wstring> StringsOf(LANGID language) {
  std::map<UINT, std::wstring> strings;
  for (UINT first = 0; first <= IDS_OUTDATED_MESSAGE; first += 16) {
    const HRSRC block =
        FindResourceExW(nullptr, RT_STRING, MAKEINTRESOURCEW(first / 16 + 1), language);
    if (!block) continue;
    const auto* entry = static_cast<const wchar_t*>(LockResource(LoadResource(nullptr, block)));
    for (UINT id = first; id < first + 16; ++id, entry += 1 + *entry) {
      if (*entry) strings[id].assign(entry + 1, *entry);
    }
  }
  return strings;
}

std::wstring PlaceholdersOf(const std::wstring& format) {
  std::wstring placeholders;
  for (size_t at = format.find(L'%'); at != format.npos; at = format.find(L'%', at + 1)) {
    placeholders += format.substr(at, format.find_first_of(L"sdf", at) - at + 1);
  }
  return placeholders;
}

// A placeholder out of order would have printf take a number for a pointer.
TEST(Strings, EveryLanguageTranslatesEveryStringAndKeepsItsPlaceholders) {
  const auto english = StringsOf(kEnglish);
  ASSERT_EQ(PlaceholdersOf(english.at(IDS_TIME_HOURS)), L"%d%d%.0f");
  EXPECT_FALSE(english.contains(IDS_EXPIRED_QUESTION));

  for (const LANGID language : kTranslations) {
    SCOPED_TRACE(language);
    const auto translated = StringsOf(language);
    ASSERT_EQ(translated.size(), english.size());
    for (const auto& [id, text] : english) {
      const bool isName = id == IDS_PRODUCT_NAME || id == IDS_RUNTIME_NAME || id == IDS_GX_NAME ||
                          id == IDS_IE_OPTIONS_CAPTION;
      EXPECT_EQ(translated.at(id) == text, isName) << id;
      EXPECT_EQ(PlaceholdersOf(translated.at(id)), PlaceholdersOf(text)) << id;
    }
  }
}

}  // namespace
}  // namespace lumo
