#include "registration/command_buffer.h"

#include <gmock/gmock.h>

#include <cstring>

#include "common/registration_log.h"
#include "tests/registration/drivers/queued_commands.h"
#include "tests/support/machine.h"
#include "tools/runtime/layout.h"

namespace lumo {
namespace {

using standin::CommandQueue;
using testing::Contains;
using testing::ElementsAre;
using enum Necessity;

TEST(CommandBuffer, QueuesOnlyWhatExists) {
  PutFile(L"C:\\dir\\old.dll");
  CommandQueue queue;
  EnableDeployRegLog();

  AddDeleteCommand(queue.buffer(), kOptional, L"C:\\dir");
  AddCopyCommand(queue.buffer(), kRequired, L"C:\\dir\\old.dll", L"C:\\new.dll");
  AddQueryCommand(queue.buffer(), kRequired, QuerySystemConfig, 9);
  EXPECT_THAT(TakeRegistrationLog(),
              ElementsAre("  adding command:DEL C:\\dir (optional)",
                          "  adding command:COPY C:\\dir\\old.dll to C:\\new.dll",
                          "  adding command:QUERY "));

  AddDeleteCommand(queue.buffer(), kRequired, L"C:\\missing.dll");
  AddCopyCommand(queue.buffer(), kRequired, L"C:\\missing.dll", L"C:\\dir\\old.dll");
  AddQueryCommand(queue.buffer(), kRequired, 0, 9);
  EXPECT_THAT(Queued(queue), ElementsAre(L"optional DEL C:\\dir",
                                         L"COPY C:\\dir\\old.dll to C:\\new.dll", L"QUERY 5 = 9"));
}

TEST(CommandBuffer, FillsTheWholeSlotAndNoOther) {
  CommandEntry slots[2];
  std::memset(slots, 0xFF, sizeof slots);
  CommandBuffer commands{.reserved = 77, .capacity = 2, .count = 1, .entries = slots};
  EnableDeployRegLog();

  AddCommand(&commands, {.type = 7, .param1 = 1ull << 40, .param2 = 2});

  const CommandEntry expected{7, 0, nullptr, nullptr, 1ull << 40, 2, 0, 0};
  EXPECT_EQ(std::memcmp(&slots[1], &expected, sizeof expected), 0);
  EXPECT_EQ(slots[0].type, ~0u);
  EXPECT_EQ(commands.count, 2);
  EXPECT_EQ(commands.reserved, 77u);
  EXPECT_THAT(TakeRegistrationLog(), ElementsAre("  adding command:NOOP "));
}

TEST(CommandBuffer, DropsACommandThatHasNoRoom) {
  EnableDeployRegLog();
  AddCommand(nullptr, {});
  EXPECT_THAT(TakeRegistrationLog(), ElementsAre("  NULL command buffer. Skip commands."));

  CommandEntry slots[3] = {};
  const CommandBuffer kWithoutRoom[] = {{0, 0, 0, &slots[1]},
                                        {0, -1, 0, &slots[1]},
                                        {0, 1, 1, &slots[1]},
                                        {0, 1, -1, &slots[1]},
                                        {0, 1, 0, nullptr}};
  for (const CommandBuffer& before : kWithoutRoom) {
    CommandBuffer commands = before;
    AddCommand(&commands, {});
    EXPECT_EQ(commands.count, before.count);
    EXPECT_THAT(TakeRegistrationLog(), ElementsAre("  We can't store any more commands"));
  }
}

TEST(CommandBuffer, SparesNewerFilesAndThoseWithoutAVersion) {
  standin::PutLibrary(L"C:\\older.dll", {1, 1, 9, 0});
  standin::PutLibrary(L"C:\\same.dll", {1, 2, 3, 9});
  standin::PutLibrary(L"C:\\newer.dll", {1, 3, 0, 0});
  standin::PutLibrary(L"C:\\none.dll");
  CommandQueue queue;
  EnableDeployRegLog();

  for (const auto* path : {L"C:\\older.dll", L"C:\\same.dll", L"C:\\newer.dll", L"C:\\none.dll"}) {
    AddDeleteCommandIfNotNewer(queue.buffer(), kRequired, path, {1, 2, 3});
  }

  EXPECT_THAT(Queued(queue), ElementsAre(L"DEL C:\\older.dll", L"DEL C:\\same.dll"));
  EXPECT_THAT(TakeRegistrationLog(),
              Contains("curVersion: 1,2,3,Delete File C:\\older.dll version 1,1,9"));
}

}  // namespace
}  // namespace lumo
