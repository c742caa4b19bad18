// Outsized and odd command lines and PULVO values, through the whole program:
// each either runs to the exit button or ends with its "Error: " line, exit
// status 0, before any graphics.

#include <gtest/gtest.h>

#include "testing/headless.h"

namespace {

struct CommandLine {
  const char* name;
  std::optional<std::string> pulvo;
  std::vector<std::string> arguments;  // after the program name
  const char* error;                   // the last console line; nullptr when it runs
};

void PrintTo(const CommandLine& c, std::ostream* os) { *os << c.name; }

std::string Repeat(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// `count` arguments: "x", then `word` over and over.
std::vector<std::string> Words(std::size_t count, const std::string& word) {
  std::vector<std::string> a(count, word);
  a[0] = "x";
  return a;
}

const CommandLine kCommandLines[] = {
    // Texts are cut at 255 characters, so what lies beyond is never read...
    {"PULVO of 60 KB of options", Repeat("-v ", 20000), {}, nullptr},
    {"PULVO bad beyond its first 255 characters", Repeat("-v ", 85) + "-S", {}, nullptr},
    {"argument bad beyond its first 255 characters", {}, {"x", "-v" + std::string(253, 'v') + "-"}, nullptr},
    // ...but a cut can leave half an option behind.
    {"PULVO cut after a dash", std::string(254, ' ') + "-s5", {}, "Error: Unknown option character"},
    {"PULVO cut inside an option", Repeat("-v ", 84) + " -s5", {}, "Error: Illegal Sound Device"},
    {"ten thousand arguments",
     {},
     [] {
       std::vector<std::string> a(10000, "-v");
       a[0] = "x";
       return a;
     }(),
     nullptr},
    {"ten thousand arguments, the last bad",
     {},
     [] {
       std::vector<std::string> a(10000, "-v");
       a[0] = "x";
       a.back() = "y";
       return a;
     }(),
     "Error: Invalid command line option"},
    // Arguments are numbered in 16 bits; none is passed over unread.
    {"32,767 arguments, the most that can be numbered", {}, Words(32767, "-v"), nullptr},
    {"40,000 plain words", {}, Words(40000, "y"), "Error: Invalid command line option"},
    {"32,768 bad devices", {}, Words(32768, "-s9"), "Error: Illegal Sound Device"},
    {"an argument past 32,767", {}, Words(32768, "-v"), "Error: Invalid command line option"},
    {"a hundred thousand port digits", {}, {"x", "-p" + std::string(100000, 'f') + "220"}, nullptr},
    {"a rate beyond 32 bits", {}, {"x", "-m99999999999999999999"}, nullptr},
    {"bytes that are no text", {}, {"x", "\xFF\xFE-s5"}, "Error: Invalid command line option"},
    {"an accented option letter", {}, {"x", "-\xC5\x91"}, "Error: Unknown option character"},
    {"control characters in PULVO", std::string("-v\t\r\x1B -s5"), {}, nullptr},
};

class HostileCommandLine : public ::testing::TestWithParam<CommandLine> {};

TEST_P(HostileCommandLine, RunsOrEndsWithItsLine) {
  const CommandLine& c = GetParam();
  platform::TestMachine machine;
  if (c.pulvo) machine.environment["PULVO"] = *c.pulvo;
  machine.arguments = c.arguments;
  script::Key(machine.script);
  script::Click(machine.script, script::kExit[0], script::kExit[1]);
  platform::RecordingKit kit;
  AddFakeModules(kit);
  const HeadlessRun run = RunHeadless(machine, &kit);

  EXPECT_EQ(run.exit_code, 0);
  ASSERT_FALSE(machine.console.empty());
  EXPECT_FALSE(machine.display_open);
  EXPECT_FALSE(kit.ticking);
  EXPECT_FALSE(kit.timer_running);
  if (c.error) {
    EXPECT_EQ(machine.console.back(), c.error);
    EXPECT_EQ(std::count(machine.events.begin(), machine.events.end(), "open display"), 0)
        << "the trial start ends it before any graphics";
  } else {
    EXPECT_EQ(machine.console.back().rfind("Error: ", 0), std::string::npos) << machine.console.back();
    EXPECT_EQ(machine.next_step, machine.script.size() - 1) << "it ran to the exit button";
    EXPECT_EQ(kit.loaded_modules(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, HostileCommandLine, ::testing::ValuesIn(kCommandLines));

}  // namespace
