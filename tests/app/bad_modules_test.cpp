// Broken, missing and hostile module files, through the whole program on the
// real sound kit: whatever lies under the two names, the program either
// plays it or ends with its "Error: " line, exit status 0, the window closed
// and nothing left sounding; it never crashes or hangs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "app/shell.h"
#include "platform/process.h"
#include "platform/sdl/sound_kit_sdl.h"
#include "testing/headless.h"
#include "testing/test_machine.h"
#include "tests/support/mixed_output.h"
#include "tests/support/scratch_folder.h"
#include "tools/modwriter/small_modules.h"

namespace {

namespace fs = std::filesystem;
using platform::TestMachine;

constexpr int kChoice2[2] = {300, 221};

class BadModules : public ::testing::Test {
 protected:
  TestMachine machine;
  platform::SdlSoundKit kit;
  ScratchFolder folder{"rix4-bad"};
  const fs::path& directory = folder.path();

  void Write(const std::string& name, const std::string& contents) {
    std::ofstream(directory / name, std::ios::binary) << contents;
  }

  // The whole program with the real kit under it.
  std::optional<int> Run() { return RunHeadless(machine, &kit).exit_code; }

  // The peak of what the kit mixes next, in the output's own sample size.
  int PeakOfNext(double seconds) { return Peak(MixNext(kit, seconds)); }

  // Every picture from the contents screen on is a moment with music.
  void RenderWhileShown(double seconds, std::vector<int>* peaks) {
    machine.on_show = [this, seconds, peaks](const auto&, bool cursor_shown) {
      if (cursor_shown) peaks->push_back(PeakOfNext(seconds));
    };
  }

  // The end a bad module must come to.
  void ExpectErrorEnd(std::optional<int> code, const std::string& line) {
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(machine.console.empty());
    EXPECT_EQ(machine.console.back(), line);
    EXPECT_FALSE(machine.display_open);
    const auto last = [&](const char* event) {
      const auto it = std::find(machine.events.rbegin(), machine.events.rend(), event);
      return machine.events.rend() - it - 1;  // -1 when it never happened
    };
    EXPECT_LT(last("open display"), last("close display"));
    EXPECT_EQ(last("close display"), static_cast<std::ptrdiff_t>(machine.events.size()) - 2)
        << "the window closed, then the line was written";
    EXPECT_EQ(machine.events.back(), "console: " + line);
    EXPECT_EQ(PeakOfNext(0.2), 0) << "nothing left playing";
  }
};

void LeaveTitle(std::vector<platform::ScriptStep>& s) { script::Key(s); }
void ChooseSecondTune(std::vector<platform::ScriptStep>& s) {
  script::Click(s, script::kMusic[0], script::kMusic[1]);
  script::Click(s, kChoice2[0], kChoice2[1]);
}

// --- files that cannot be a module -------------------------------------------

struct Unreadable {
  const char* name;
  std::function<void(const fs::path&)> make;  // makes the entry at this path
  const char* line;
  bool needs_non_root;
};

void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.name; }

const Unreadable kUnreadable[] = {
    {"missing", [](const fs::path&) {}, "Error: File does not exist", false},
    {"directory", [](const fs::path& p) { fs::create_directory(p); }, "Error: Unable to read file", false},
    {"no read permission",
     [](const fs::path& p) {
       std::ofstream(p, std::ios::binary) << modwriter::SmallS3m({});
       fs::permissions(p, fs::perms::none);
     },
     "Error: Access denied", true},
    {"1083 bytes",
     [](const fs::path& p) { std::ofstream(p, std::ios::binary) << modwriter::SmallS3m({}).substr(0, 1083); },
     "Error: Unexpected end of file", false},
};

// Root reads every file, so a run as root goes on as the unprivileged user
// while the program looks at the files.
class UnreadableModule : public BadModules, public ::testing::WithParamInterface<Unreadable> {
 protected:
  static constexpr uid_t kNobody = 65534;
  bool as_nobody = false;

  void SetUp() override {
    BadModules::SetUp();
    as_nobody = GetParam().needs_non_root && geteuid() == 0;
    if (as_nobody)
      fs::permissions(directory, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  }

  std::optional<int> RunAsReader() {
    if (!as_nobody) return Run();
    if (seteuid(kNobody) != 0) {
      ADD_FAILURE() << "cannot leave root for the unprivileged user";
      return std::nullopt;
    }
    const std::optional<int> code = Run();
    EXPECT_EQ(seteuid(0), 0);
    return code;
  }
};

TEST_P(UnreadableModule, EndsTheProgramAtStart) {
  GetParam().make(directory / "rix4_1.s3m");
  LeaveTitle(machine.script);
  script::Click(machine.script, script::kExit[0], script::kExit[1]);
  ExpectErrorEnd(RunAsReader(), GetParam().line);
  EXPECT_EQ(machine.mouse_reads, 1) << "it ended right after the title";
}

TEST_P(UnreadableModule, EndsTheProgramAtAChangeOfTuneAfterTheFirstStopped) {
  Write("rix4_1.s3m", modwriter::SmallS3m({.channels = 4, .rows = 64, .sample_bytes = 20000}));
  GetParam().make(directory / "rix4_2.s3m");
  std::vector<int> peaks;
  RenderWhileShown(0.05, &peaks);
  LeaveTitle(machine.script);
  ChooseSecondTune(machine.script);
  script::Click(machine.script, script::kExit[0], script::kExit[1]);
  ExpectErrorEnd(RunAsReader(), GetParam().line);
  ASSERT_FALSE(peaks.empty());
  EXPECT_GT(peaks.front(), 1000) << "the first tune played before";
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableModule, ::testing::ValuesIn(kUnreadable));

// A pipe under the name would block the open until someone writes to it. The
// helper thread plays that someone after a while, so a hang shows as a slow,
// wrong end instead of a test that never finishes.
TEST_F(BadModules, APipeUnderTheNameIsRefusedAtOnce) {
  const fs::path pipe = directory / "rix4_1.s3m";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  });
  LeaveTitle(machine.script);
  const auto started = std::chrono::steady_clock::now();
  const std::optional<int> code = Run();
  const auto took = std::chrono::steady_clock::now() - started;
  done = true;
  writer.join();
  ExpectErrorEnd(code, "Error: Unable to read file");
  EXPECT_LT(took, std::chrono::seconds(2));
}

// --- broken modules under a valid tag ----------------------------------------

std::string CountsPastTheEnd() {
  std::string f = modwriter::SmallS3m({});
  modwriter::PutLE16(f, 32, 0xFFF0);  // orders
  modwriter::PutLE16(f, 34, 0x00F0);  // instruments
  modwriter::PutLE16(f, 36, 0x00F0);  // patterns
  return f;
}

std::string AbsurdSampleLengths() {
  std::string f = modwriter::SmallS3m({});
  // The one instrument's parapointer follows the header and the orders.
  const std::size_t instrument = 16 * modwriter::GetLE16(f, 96 + modwriter::GetLE16(f, 32));
  modwriter::PutLE32(f, instrument + 16, 0xFFFFFFF0);  // length
  modwriter::PutLE32(f, instrument + 20, 0x7FFFFFFF);  // loop start
  modwriter::PutLE32(f, instrument + 24, 0xFFFFFFFF);  // loop end
  f[instrument + 31] = 1;                              // looped
  return f;
}

std::string ModWithoutPatterns() {
  std::string f = modwriter::SmallMod({}, "M.K.");
  f.resize(1084);  // the header ends with the tag; no pattern, no sample follows
  return f;
}

std::string RandomBehind(const std::string& tag, std::size_t at, unsigned seed) {
  std::mt19937 random(seed);
  std::string f(8192, '\0');
  for (char& c : f) c = static_cast<char>(random());
  f.replace(at, tag.size(), tag);
  return f;
}

void WriteFile(const fs::path& path, const std::string& contents) { std::ofstream(path, std::ios::binary) << contents; }

// A huge file with a valid tag, sparse so that it costs no disk.
void TwoHundredMegabytes(const fs::path& path) {
  WriteFile(path, modwriter::SmallS3m({}));
  fs::resize_file(path, 200u << 20);
}

struct Broken {
  const char* name;
  std::function<void(const fs::path&)> make;
};

void PrintTo(const Broken& c, std::ostream* os) { *os << c.name; }

auto Bytes(std::string (*contents)()) {
  return [contents](const fs::path& path) { WriteFile(path, contents()); };
}

const Broken kBroken[] = {
    {"S3M counts run past the end", Bytes(CountsPastTheEnd)},
    {"S3M with absurd sample lengths", Bytes(AbsurdSampleLengths)},
    {"MOD without patterns", Bytes(ModWithoutPatterns)},
    {"random bytes behind SCRM", [](const fs::path& p) { WriteFile(p, RandomBehind("SCRM", 44, 1)); }},
    {"random bytes behind a module header",
     [](const fs::path& p) {
       std::string f = RandomBehind("SCRM", 44, 2);
       f[28] = 0x1A;
       f[29] = 16;
       WriteFile(p, f);
     }},
    {"random bytes behind M.K.", [](const fs::path& p) { WriteFile(p, RandomBehind("M.K.", 1080, 3)); }},
    {"random bytes behind 8CHN", [](const fs::path& p) { WriteFile(p, RandomBehind("8CHN", 1080, 4)); }},
    {"200 MB behind a valid header", TwoHundredMegabytes},
};

class BrokenModule : public BadModules, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenModule, PlaysOrEndsWithItsLine) {
  GetParam().make(directory / "rix4_1.s3m");
  std::vector<int> peaks;
  RenderWhileShown(1.0, &peaks);  // a second of whatever it plays
  LeaveTitle(machine.script);
  script::Click(machine.script, script::kExit[0], script::kExit[1]);
  const auto started = std::chrono::steady_clock::now();
  const std::optional<int> code = Run();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "no hang";
  ASSERT_FALSE(machine.console.empty());
  const std::string& last = machine.console.back();
  if (last.rfind("Error: ", 0) == 0) {
    ExpectErrorEnd(code, last);
  } else {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(peaks.size(), 1u) << "the contents screen was shown";
    EXPECT_EQ(machine.events.back(), "close display");
    EXPECT_EQ(PeakOfNext(0.2), 0) << "the exit stopped it";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenModule, ::testing::ValuesIn(kBroken));

// --- names that differ only in case ------------------------------------------

// The spelling of the name itself wins; among the others, the first in byte
// order, whatever order the directory lists them in.
TEST_F(BadModules, OfTwoSpellingsTheChoiceIsFixed) {
  const std::string good = modwriter::SmallS3m({});
  const std::string short_one = good.substr(0, 1000);
  struct Case {
    std::vector<std::pair<std::string, bool>> files;  // name, good
    bool plays;
  };
  const Case cases[] = {
      {{{"RIX4_1.S3M", true}, {"Rix4_1.s3m", false}}, true},
      {{{"RIX4_1.S3M", false}, {"Rix4_1.s3m", true}}, false},
      {{{"rix4_1.s3m", true}, {"RIX4_1.S3M", false}, {"Rix4_1.s3m", false}}, true},
      {{{"rix4_1.s3m", false}, {"RIX4_1.S3M", true}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.front().first + (c.files.front().second ? " good" : " short"));
    for (const auto& entry : fs::directory_iterator(directory)) fs::remove(entry.path());
    for (const auto& [name, is_good] : c.files) Write(name, is_good ? good : short_one);
    machine.console.clear();
    machine.events.clear();
    machine.script.clear();
    machine.next_step = 0;
    LeaveTitle(machine.script);
    script::Click(machine.script, script::kExit[0], script::kExit[1]);
    const std::optional<int> code = Run();
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(machine.console.empty());
    EXPECT_EQ(machine.console.back() == "Error: Unexpected end of file", !c.plays) << machine.console.back();
  }
}

}  // namespace
