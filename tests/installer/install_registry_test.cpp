#include "installer/install_registry.h"

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <new>
#include <set>
#include <utility>
#include <vector>

namespace lumo {
namespace {

using enum InstallStatus;
using Heard = std::vector<InstallStatus>;

// What each listener has heard, by name, and which of all their copies find no memory.
struct Hearing {
  std::map<int, Heard> heard = {};
  std::set<int> failingCopies;
  int copies = 0;
};

class Listener final : public InstallCallback {
 public:
  Listener(Hearing& hearing, int name)
      : InstallCallback({.versionKey = L"1.8+", .reportsToPage = true}),
        hearing_(hearing),
        name_(name) {}

  void notify(InstallStatus status) override { hearing_.heard[name_].push_back(status); }

  std::unique_ptr<InstallCallback> clone() const override {
    if (hearing_.failingCopies.contains(hearing_.copies++)) throw std::bad_alloc();
    return std::make_unique<Listener>(*this);
  }

  bool isAbandoned() const override { return false; }

 private:
  Hearing& hearing_;
  const int name_;
};

// Each one whose copy can be made hears that the install has begun. One whose copy finds no memory
// misses that, as one who joins later does, and the install goes on for them all.
TEST(InstallRegistry, TellsEveryoneItCanThatTheirInstallHasBegun) {
  const Heard kWhole = {kInProgress, kDownloadFailed};
  const Heard kFinalOnly = {kDownloadFailed};
  const std::pair<std::set<int>, std::vector<Heard>> kCases[] = {
      {{}, {kWhole, kWhole, kWhole, kFinalOnly}},
      {{0}, {kFinalOnly, kWhole, kWhole, kFinalOnly}},
      {{2}, {kWhole, kWhole, kFinalOnly, kFinalOnly}},
      {{0, 1, 2}, {kFinalOnly, kFinalOnly, kFinalOnly, kFinalOnly}},
  };
  for (const auto& [failingCopies, heard] : kCases) {
    InstallRegistry registry;
    Hearing hearing{.failingCopies = failingCopies};
    const auto ask = [&](int name) {
      return registry.addRequest(std::make_unique<Listener>(hearing, name), L"1.8+");
    };
    EXPECT_TRUE(ask(0));
    EXPECT_FALSE(ask(1));
    EXPECT_FALSE(ask(2));
    registry.setState(L"1.8+", kInProgress);
    EXPECT_FALSE(ask(3));
    registry.setState(L"1.8+", kDownloadFailed);

    std::vector<Heard> byName;
    for (const auto& [name, statuses] : hearing.heard) byName.push_back(statuses);
    EXPECT_THAT(byName, testing::UnorderedElementsAreArray(heard)) << failingCopies.size();
  }
}

}  // namespace
}  // namespace lumo
