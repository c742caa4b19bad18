// A long evening with the magazine: ten thousand page turns over every
// article and five hundred changes of tune, through the whole program. Every
// click acts once, every module loaded is freed again, and memory stays flat.

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>

#include <filesystem>

#include "app/shell.h"
#include "articles/article.h"
#include "platform/process.h"
#include "platform/sdl/sound_kit_probe.h"
#include "testing/headless.h"
#include "tests/support/scratch_folder.h"
#include "tools/modwriter/small_modules.h"

namespace {

constexpr int kTurns = 10000;
constexpr int kChanges = 500;
constexpr int kChoice1[2] = {300, 208};
constexpr int kChoice2[2] = {300, 221};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasureMemory = false;  // the sanitizer's quarantine grows on purpose; it checks leaks itself
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeasureMemory = false;
#else
constexpr bool kMeasureMemory = true;
#endif
#else
constexpr bool kMeasureMemory = true;
#endif

std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t AllocatedBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

struct Plan {
  std::vector<platform::ScriptStep> steps;
  int pictures = 0;  // screens drawn, each shown with its cursor
  int turns = 0;
  int changes = 0;
  std::size_t warm_step = 0;  // from here on memory must stay flat
};

// Each visit reads an article forward to its end and back, as far as the
// turns left allow; every other visit is followed by a change of tune.
Plan MakePlan() {
  Plan plan;
  auto click = [&](const int(&at)[2]) { script::Click(plan.steps, at[0], at[1]); };
  script::Key(plan.steps);
  ++plan.pictures;  // the contents
  for (int visit = 0; plan.turns < kTurns || plan.changes < kChanges; ++visit) {
    if (plan.turns < kTurns) {
      const int entry = visit % kArticleCount + 1;
      const int pages = static_cast<int>(ArticleCatalogue[static_cast<std::size_t>(entry - 1)].pages.size());
      script::ClickEntry(plan.steps, entry);
      ++plan.pictures;
      for (int k = 1; k < pages && plan.turns < kTurns; ++k, ++plan.turns, ++plan.pictures) click(script::kNext);
      for (int k = pages; k > 1 && plan.turns < kTurns; --k, ++plan.turns, ++plan.pictures) click(script::kPrevious);
      click(script::kHome);
      ++plan.pictures;
    }
    if (visit % 2 == 1 && plan.changes < kChanges) {
      click(script::kMusic);
      click(plan.changes % 2 == 0 ? kChoice2 : kChoice1);
      click(script::kHome);
      plan.pictures += 3;  // the music screen, again after the choice, the contents
      ++plan.changes;
    }
    if (plan.warm_step == 0 && plan.turns >= kTurns / 10) plan.warm_step = plan.steps.size();
  }
  click(script::kExit);
  return plan;
}

TEST(LongRun, TenThousandPagesAndFiveHundredTunesLeaveNothingBehind) {
  const Plan plan = MakePlan();
  ASSERT_EQ(plan.turns, kTurns);
  ASSERT_EQ(plan.changes, kChanges);

  platform::TestMachine machine;
  machine.script = plan.steps;
  platform::RecordingKit kit;
  AddFakeModules(kit);

  int pictures = 0;
  std::vector<std::string> loaded;  // the files the players loaded, in order
  int frees = 0;
  std::size_t warm_resident = 0, warm_allocated = 0;
  std::size_t peak_resident = 0, peak_allocated = 0;
  machine.on_show = [&](const auto&, bool cursor_shown) {
    if (cursor_shown) ++pictures;
    // The records of the kit and the console are the test's, not the
    // program's: take what is needed and let them go.
    for (const std::string& call : kit.calls) {
      if (call.rfind("PlayerLoad(", 0) == 0) loaded.push_back(call.find("rix4_2") != std::string::npos ? "2" : "1");
      if (call.rfind("PlayerFree(", 0) == 0) ++frees;
    }
    kit.calls.clear();
    machine.console.clear();
    machine.events.clear();
    if (machine.next_step < plan.warm_step) return;
    if (warm_resident == 0) {
      warm_resident = ResidentBytes();
      warm_allocated = AllocatedBytes();
    }
    peak_resident = std::max(peak_resident, ResidentBytes());
    peak_allocated = std::max(peak_allocated, AllocatedBytes());
  };

  const HeadlessRun run = RunHeadless(machine, &kit);
  for (const std::string& call : kit.calls) {
    if (call.rfind("PlayerLoad(", 0) == 0) loaded.push_back(call.find("rix4_2") != std::string::npos ? "2" : "1");
    if (call.rfind("PlayerFree(", 0) == 0) ++frees;
  }

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(machine.next_step, plan.steps.size() - 1) << "it ended on the exit button's press";
  EXPECT_EQ(pictures, plan.pictures) << "every click acted once";
  ASSERT_EQ(loaded.size(), 1u + kChanges);
  for (std::size_t i = 0; i < loaded.size(); ++i) ASSERT_EQ(loaded[i], i % 2 == 0 ? "1" : "2") << "load " << i;
  EXPECT_EQ(frees, 1 + kChanges);
  EXPECT_EQ(kit.loaded_modules(), 0u);
  EXPECT_EQ(kit.live_blocks(), 0u);
  EXPECT_EQ(kit.open_files(), 0u);
  EXPECT_FALSE(kit.ticking);
  EXPECT_FALSE(kit.timer_running);

  if (kMeasureMemory) {
    ASSERT_GT(warm_resident, 0u);
    EXPECT_LT(peak_resident - warm_resident, 1u << 20) << "resident set grew";
    EXPECT_LT(peak_allocated - warm_allocated, 1u << 20) << "heap grew";
  }
}

// The same changes of tune on the real kit's players, on its silent device
// (an audio output takes a tenth of a second to open and close, five hundred
// times over), a moment of each tune mixed: every load is given back.
TEST(LongRun, FiveHundredTunesOnTheRealKit) {
  const ScratchFolder folder("rix4-long");
  std::ofstream("rix4_1.s3m", std::ios::binary) << modwriter::SmallS3m({.channels = 4, .sample_bytes = 8000});
  std::ofstream("rix4_2.s3m", std::ios::binary) << modwriter::SmallMod({.channels = 8, .sample_bytes = 8000}, "8CHN");

  platform::TestMachine machine;
  machine.arguments = {"x", "-s5"};
  auto click = [&](const int(&at)[2]) { script::Click(machine.script, at[0], at[1]); };
  script::Key(machine.script);
  click(script::kMusic);
  for (int change = 0; change < kChanges; ++change) click(change % 2 == 0 ? kChoice2 : kChoice1);
  click(script::kHome);
  click(script::kExit);

  platform::SdlSoundKit kit;
  int quiet = 0, pictures = 0;
  std::size_t warm_resident = 0, peak_resident = 0, warm_allocated = 0, peak_allocated = 0;
  machine.on_show = [&](const auto&, bool cursor_shown) {
    if (!cursor_shown) return;
    ++pictures;
    std::vector<std::uint8_t> out(2048);
    platform::SdlSoundKitProbe(kit).Mix(out.data(), out.size());
    if (std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0; })) ++quiet;
    machine.console.clear();
    machine.events.clear();
    if (pictures < kChanges / 10) return;
    if (warm_resident == 0) {
      warm_resident = ResidentBytes();
      warm_allocated = AllocatedBytes();
    }
    peak_resident = std::max(peak_resident, ResidentBytes());
    peak_allocated = std::max(peak_allocated, AllocatedBytes());
  };

  const std::optional<int> code = RunHeadless(machine, &kit).exit_code;

  EXPECT_EQ(code, 0);
  EXPECT_EQ(pictures, 1 + 1 + kChanges + 1) << "contents, music screen, once per choice, contents";
  EXPECT_EQ(quiet, 0) << "a tune sounded at every picture";
  std::vector<std::uint8_t> after(2048, 0xAA);
  platform::SdlSoundKitProbe(kit).Mix(after.data(), after.size());
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::uint8_t b) { return b == 0; })) << "the exit stopped it";
  if (kMeasureMemory) {
    ASSERT_GT(warm_resident, 0u);
    EXPECT_LT(peak_resident - warm_resident, 1u << 20) << "resident set grew";
    EXPECT_LT(peak_allocated - warm_allocated, 1u << 20) << "heap grew";
  }
}

}  // namespace
