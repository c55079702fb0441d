/*
 * Checks that a hint reader takes its field only from a record whose version is high enough and
 * whose cbSize covers the field. The table has one row per reader and value, and a single loop
 * puts each row through refused and accepted records. Truncated ends each record at an unreadable
 * page, so a read past cbSize crashes the test instead of going unnoticed. The registration log
 * tells the two outcomes apart: nothing for a refusal, one line for a hint that was used.
 */
#include "registration/install_hints.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>

#include "common/registration_log.h"
#include "tests/support/machine.h"

namespace lumo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The first `size` bytes of the record, right before a page that cannot be read.
const InstallHints* Truncated(InstallHints hints, uint32_t version, uint32_t size) {
  constexpr size_t kPage = 4096;
  auto* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * kPage, MEM_RESERVE, PAGE_NOACCESS));
  // Only the first page is committed, so the byte after the record faults when it is read.
  VirtualAlloc(pages, kPage, MEM_COMMIT, PAGE_READWRITE);
  hints.cbSize = size;
  hints.version = version;
  // With a size of 16 the copy starts at offset 4080 and its last byte is at 4095.
  return static_cast<InstallHints*>(std::memcpy(pages + kPage - size, &hints, size));
}

TEST(InstallHints, AFieldCountsOnlyInARecordThatIsNewAndLongEnough) {
  const struct {
    std::function<uint32_t(const InstallHints*)> read;
    uint32_t InstallHints::*field;
    // `version` and `size` are the lowest that are accepted. InstallType 2 gives 1 either way, so
    // there only the log tells use from refusal.
    uint32_t value, version, size, result, otherwise;
    std::string line;
  } kCases[] = {
      {getForceInstallHint, &InstallHints::ForceInstall, ~0u, 2, 16, ~0u, 0,
       " ForceInstall InstallHint SET to -1"},
      {getSecurityLevelHint, &InstallHints::SecurityLevel, 3, 2, 20, 3, 0,
       " SecurityLevel InstallHint SET to 3"},
      {checkInstallTypeHint, &InstallHints::InstallType, 1, 3, 24, 0, 1,
       " InstallType InstallHint SET to 1"},
      {checkInstallTypeHint, &InstallHints::InstallType, 2, 3, 24, 1, 1,
       " InstallType InstallHint SET to 2"},
      {isQueryRequest, &InstallHints::InstallType, 2, 4, 24, 1, 0,
       "isQueryRequest: InstallType InstallHint SET to 2"},
      {isQueryRequest, &InstallHints::InstallType, 1, 4, 24, 0, 0,
       "isQueryRequest: InstallType InstallHint SET to 1"},
      {isUserWebLumoStatusHint, &InstallHints::UserWebLumoStatus, 7, 4, 28, 1, 0,
       " isUserWebLumoStatusHint InstallHint SET to 7"},
      {isUserPreviousDecisionsExistQuery, &InstallHints::UserPreviousDecisionsExist, 7, 4, 48, 1, 0,
       " isUserPreviousDecisionsExistQuery InstallHint SET to 7"},
      {isClearUserPreviousDecisionsQuery, &InstallHints::ClearUserPreviousDecisions, 7, 4, 48, 1, 0,
       " isClearUserPreviousDecisionsQuery InstallHint SET to 7"},
      {isResetUserPrevousDecisionsQuery, &InstallHints::ResetUserPreviousDecisions, 7, 4, 40, 1, 0,
       " isResetUserPrevousDecisionsQuery InstallHint SET to 7"},
      {isSystemConfigQuery, &InstallHints::SystemConfig, 7, 4, 56, 1, 0,
       " isSystemConfigQuery InstallHint SET to 7"},
  };
  EnableDeployRegLog();

  for (const auto& [read, field, value, version, size, result, otherwise, line] : kCases) {
    SCOPED_TRACE(line);
    InstallHints hints{};
    hints.*field = value;

    EXPECT_EQ(read(nullptr), otherwise);
    EXPECT_EQ(read(Truncated(hints, version, 4)), otherwise);
    // Four bytes less cut off exactly the field.
    EXPECT_EQ(read(Truncated(hints, version, size - 4)), otherwise);
    EXPECT_EQ(read(Truncated(hints, version - 1, size)), otherwise);
    EXPECT_THAT(TakeRegistrationLog(), IsEmpty());

    EXPECT_EQ(read(Truncated(hints, version, size)), result);
    // The version is a minimum, so the highest number is accepted too.
    EXPECT_EQ(read(Truncated(hints, ~0u, size)), result);
    EXPECT_THAT(TakeRegistrationLog(), ElementsAre(line, line));
  }
}

}  // namespace
}  // namespace lumo
