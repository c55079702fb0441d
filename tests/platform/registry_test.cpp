#include "platform/registry.h"

#include <gmock/gmock.h>

#include "platform/files.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

using std::nullopt;
using testing::ElementsAre;

constexpr wchar_t kKey[] = L"SOFTWARE\\Example";

template <typename T>
std::optional<T> Plain(const Result<T>& result) {
  return result;
}

TEST(RegKey, ReadsTextOnlyOfTheTypeShapeAndLengthAsked) {
  const struct {
    const char* what;
    RegValue value;
    std::optional<std::wstring> string, sz, anyType;  // each with room for four characters
  } kCases[] = {
      {"just fits", TextValue(REG_SZ, L"abc"), L"abc", L"abc", L"abc"},
      {"too long", TextValue(REG_SZ, L"abcd"), nullopt, nullopt, nullopt},
      {"expandable", TextValue(REG_EXPAND_SZ, L"%a%"), L"%a%", nullopt, L"%a%"},
      {"binary", TextValue(REG_BINARY, L"ab"), nullopt, nullopt, L"ab"},
      {"unterminated", {REG_SZ, std::string(BytesOf(L"abcd"))}, nullopt, L"abc", L"abcd"},
      {"odd length", {REG_SZ, {"a\0b\0c", 5}}, nullopt, L"ab", L"ab"},
      {"no bytes", {REG_SZ, ""}, nullopt, L"", L""},
  };
  const RegKey key = RegKey::Create(HKEY_LOCAL_MACHINE, kKey);
  for (const auto& [what, value, string, sz, anyType] : kCases) {
    // Windows peeks past the data for a forgotten terminator, so here it must not find one.
    const std::string padded = value.bytes + "xx";
    RegSetValueExW(key.get(), L"v", 0, value.type, reinterpret_cast<const BYTE*>(padded.data()),
                   static_cast<DWORD>(value.bytes.size()));
    EXPECT_EQ(Plain(key.ReadString(L"v", 4)), string) << what;
    EXPECT_EQ(Plain(key.ReadSz(L"v", 4)), sz) << what;
    EXPECT_EQ(Plain(key.ReadAsText(L"v", 8)), anyType) << what;
  }
}

TEST(RegKey, ReadsNumbersStrictlyOrLoosely) {
  const RegKey key = RegKey::Create(HKEY_LOCAL_MACHINE, kKey);
  key.WriteDword(L"number", 7);
  key.WriteString(L"digit", L"1");
  key.WriteString(L"digits", L"12");

  EXPECT_EQ(Plain(key.ReadDword(L"number")), 7u);
  EXPECT_EQ(key.ReadDword(L"digit").error(), DWORD{ERROR_INVALID_DATA});
  EXPECT_EQ(Plain(key.ReadAsDword(L"digit")), DWORD{L'1'});
  EXPECT_EQ(key.ReadAsDword(L"digits").error(), DWORD{ERROR_MORE_DATA});
}

TEST(RegKey, CarriesAFailedOpenThroughAChain) {
  const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, kKey).CreateSubkey(L"a");
  EXPECT_FALSE(key);
  EXPECT_EQ(key.ReadString(L"v").error(), DWORD{ERROR_FILE_NOT_FOUND});
  EXPECT_EQ(key.WriteDword(L"v", 1), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.Subkeys().error, ERROR_FILE_NOT_FOUND);
}

TEST(RegKey, DeletesOneTreeInOneView) {
  const RegKey wide = RegKey::Create(HKEY_LOCAL_MACHINE, kKey, kReadWrite, RegView::k64Bit);
  const RegKey narrow = RegKey::Create(HKEY_LOCAL_MACHINE, kKey, kReadWrite, RegView::k32Bit);
  for (const wchar_t* path : {L"a\\x\\1", L"a\\y", L"b"}) {
    wide.CreateSubkey(path);
    narrow.CreateSubkey(path);
  }

  EXPECT_EQ(narrow.DeleteSubkey(L"a"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(narrow.DeleteTree(L""), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(narrow.DeleteTree(L"a"), ERROR_SUCCESS);
  EXPECT_EQ(narrow.DeleteTree(L"a"), ERROR_FILE_NOT_FOUND);
  EXPECT_THAT(narrow.Subkeys().names, ElementsAre(L"b"));
  EXPECT_THAT(wide.Subkeys().names, ElementsAre(L"a", L"b"));
}

}  // namespace
}  // namespace lumo
