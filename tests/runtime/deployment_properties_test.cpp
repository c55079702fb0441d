#include "runtime/deployment_properties.h"

#include <gtest/gtest.h>

#include "common/registry_names.h"
#include "tests/support/deployment_stores.h"
#include "tests/support/machine.h"
#include "tests/support/pretend.h"

namespace lumo {
namespace {

constexpr wchar_t kModified[] = L"deployment.modified.timestamp";

void PutMachineProperty(const std::wstring& name, const std::wstring& value) {
  PutString(HKEY_LOCAL_MACHINE, kMachinePropertiesKey, name, value);
}

// What a read of "p" gives, then what the user's and the pending store hold: '-' for nothing.
std::wstring ReadAndLook() {
  std::wstring seen = ReadDeploymentProperty(L"p").value_or(L"-");
  for (const wchar_t* store : {kUserStore, kPendingStore}) {
    seen += RegKey::Open(HKEY_CURRENT_USER, store).ReadSz(L"p").value_or(L"-");
  }
  return seen;
}

TEST(DeploymentProperties, TheMachinesValueWinsUnlessItsStoreIsOlder) {
  const struct {
    const wchar_t *user, *userTime, *machine, *machineTime;
    const wchar_t* seen;
  } kCases[] = {
      {L"a", L"15", L"b", L"16", L"bbb"},    {L"a", L"15", L"b", L"15", L"bbb"},
      {L"a", L"15", L"b", L"9", L"bbb"},     {L"a", L"15", L"b", L"14", L"aa-"},
      {L"a", L"15", nullptr, L"16", L"aa-"}, {L"a", nullptr, L"b", L"16", L"aa-"},
      {L"a", L"", L"b", nullptr, L"aa-"},    {nullptr, L"15", L"b", L"16", L"---"},
  };
  for (const auto& row : kCases) {
    ClearDeploymentStores();
    if (row.user) PutUserProperty(L"p", row.user);
    if (row.userTime) PutUserProperty(kModified, row.userTime);
    if (row.machine) PutMachineProperty(L"p", row.machine);
    if (row.machineTime) PutMachineProperty(kModified, row.machineTime);

    EXPECT_EQ(ReadAndLook(), row.seen) << "row " << &row - kCases;
    EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, kUserStore).ReadSz(kModified).value_or(L"-"),
              row.userTime ? row.userTime : L"-");
  }
}

TEST(DeploymentProperties, TheMachinesValueIsReportedEvenWhenItCannotBeCopied) {
  PutUserProperty(L"p", L"a");
  PutUserProperty(kModified, L"15");
  PutValue(HKEY_LOCAL_MACHINE, kMachinePropertiesKey, L"p", TextValue(REG_BINARY, L"b"));
  PutMachineProperty(kModified, L"16");
  {
    const auto low = PretendIntegrity(SECURITY_MANDATORY_LOW_RID);
    EXPECT_EQ(ReadAndLook(), L"ba-");
  }
  {
    SWAP_IMPORT(RegSetValueExW, [](auto...) -> LSTATUS { return ERROR_ACCESS_DENIED; });
    EXPECT_EQ(ReadAndLook(), L"ba-");
    EXPECT_FALSE(WritePendingProperty(L"p", L"c"));
  }
  EXPECT_EQ(ReadAndLook(), L"bbb");
}

TEST(DeploymentProperties, BothStoresAreBoundedAndOverriddenByTheEnvironment) {
  for (const auto& [store, read] : {std::pair(kUserStore, &ReadDeploymentProperty),
                                    std::pair(kPendingStore, &ReadPendingProperty)}) {
    SetEnvironmentVariableW(L"a.b", nullptr);
    EXPECT_EQ(read(L"a.b"), std::nullopt);
    PutString(HKEY_CURRENT_USER, store, L"a.b", std::wstring(1024, L's'));
    EXPECT_EQ(read(L"a.b"), std::nullopt);
    PutString(HKEY_CURRENT_USER, store, L"a.b", std::wstring(1023, L's'));
    EXPECT_EQ(read(L"a.b"), std::wstring(1023, L's'));

    for (const size_t length : {0, 2047, 2048}) {
      const std::wstring value(length, L'e');
      SetEnvironmentVariableW(L"a.b", value.c_str());
      EXPECT_EQ(read(L"a.b"), length < 2048 ? std::optional(value) : std::nullopt) << length;
    }
  }
}

TEST(DeploymentProperties, OnlyAFileIsARuleSet) {
  const std::wstring path = L"C:\\windows\\Velmor\\Lumo\\Deployment\\SiteRuleBundle.jar";
  PutDirectory(path);
  EXPECT_FALSE(HasDeploymentRuleSet());
  RemoveDirectoryW(path.c_str());
  PutFile(path);
  EXPECT_TRUE(HasDeploymentRuleSet());
}

}  // namespace
}  // namespace lumo
