// Start-up and the orderly exit, through the whole program.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/graphics.h"
#include "testing/headless.h"
#include "testing/refused_registration.h"
#include "tests/support/frames.h"

namespace {

using platform::TestMachine;

// The start-up lines in the order they appear: mouse, VGA, sound. Where the program stops early,
// the tests expect only the first of them.
const std::string kMouseFound = "■ Egérvezérlô detektálva";
const std::string kVgaFound = "■ VGA detektálva";
const std::string kNoSound = "■ Nincs hangkártya";

// Looks for a whole entry that is equal, not for a part of one.
bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(StartUp, WithoutAMouseOnlyTheMouseMessageAndExitCode1) {
  TestMachine m;
  m.pointer = false;
  platform::RecordingKit kit;
  const HeadlessRun run = RunHeadless(m, &kit);
  EXPECT_EQ(run.exit_code, 1);
  // The whole console is compared, so this also shows that the mouse is checked before the VGA.
  EXPECT_EQ(m.console, (std::vector<std::string>{"Ehhez a programhoz az egérdriver szükséges."}));
  EXPECT_FALSE(Has(m.events, "open display"));
  EXPECT_TRUE(kit.calls.empty());
}

TEST(StartUp, WithoutVgaTheProgramStopsBeforeGraphicsAndSound) {
  TestMachine m;
  m.display = false;
  platform::RecordingKit kit;
  const HeadlessRun run = RunHeadless(m, &kit);
  EXPECT_EQ(run.exit_code, 1);
  // The mouse line is already out when the display check fails.
  EXPECT_EQ(m.console, (std::vector<std::string>{kMouseFound, "A program csak VGA-n fut"}));
  EXPECT_FALSE(Has(m.events, "open display"));
  EXPECT_TRUE(kit.calls.empty()) << "no sound device is probed";
}

TEST(StartUp, ANegativeRegistrationEndsSilentlyWithExitCode0InTextMode) {
  for (const char* name : {"CGA", "EGAVGA", "HERC", "ATT", "PC3270", "LITT", "TRIP", "TSCR"}) {
    SCOPED_TRACE(name);
    TestMachine m;
    // Gives the run some steps, so a program that got as far as the title would find input to
    // read; mouse_reads below shows it never asked.
    m.script.resize(5);
    platform::FailRegistrationOf(name);
    const HeadlessRun run = RunHeadless(m);
    // The setting is not part of the machine and would outlast this run, so it is set back before
    // the next name.
    platform::FailRegistrationOf("");
    EXPECT_EQ(run.exit_code, 0);
    // The sound line is there already: the trial start comes before the registrations.
    EXPECT_EQ(m.console, (std::vector<std::string>{kMouseFound, kVgaFound, kNoSound}));
    EXPECT_FALSE(Has(m.events, "open display"));
    EXPECT_EQ(m.mouse_reads, 0);
  }
}

TEST(StartUp, TheLinesComeInOrderAndTheTitleWaitsInGraphicsMode) {
  TestMachine m;  // the script is empty: the run stops at the title's first read
  const HeadlessRun run = RunHeadless(m);
  EXPECT_FALSE(run.exit_code);
  EXPECT_EQ(m.console, (std::vector<std::string>{kMouseFound, kVgaFound, kNoSound}));
  EXPECT_TRUE(Has(m.events, "open display"));
  EXPECT_TRUE(m.last_shown) << "the title was shown";
  // One read, the one that found the script empty.
  EXPECT_EQ(m.mouse_reads, 1);
}

// RIX4_LANG=en writes every start-up line in English, the sound front end's
// device line included; any other value is Hungarian, and the sound options
// are read as ever.
TEST(StartUp, RixLangEnWritesTheLinesInEnglish) {
  struct Case {
    const char* what;
    std::optional<std::string> lang;
    bool pointer, display;
    std::vector<std::string> console;
    int exit_code;
  };
  const std::string not_vga = "A program csak VGA-n fut";
  const Case cases[] = {
      {"no mouse", "en", false, true, {"This program needs a mouse driver."}, 1},
      {"no VGA", "en", true, false, {"■ Mouse driver detected", "This program runs on VGA only"}, 1},
      {"no VGA, any other value", "EN", true, false, {kMouseFound, not_vga}, 1},
      {"no VGA, empty", "", true, false, {kMouseFound, not_vga}, 1},
      {"no VGA, not set", std::nullopt, true, false, {kMouseFound, not_vga}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine m;
    m.pointer = c.pointer;
    m.display = c.display;
    if (c.lang) m.environment["RIX4_LANG"] = *c.lang;
    EXPECT_EQ(RunHeadless(m).exit_code, c.exit_code);
    EXPECT_EQ(m.console, c.console);
  }

  TestMachine m;  // the run stops at the title's first read
  m.environment = {{"RIX4_LANG", "en"}, {"PULVO", "-s4"}};
  m.arguments = {"x", "-m22050"};
  platform::RecordingKit kit;
  kit.present = {true, true, true, true, true};
  AddFakeModules(kit);
  RunHeadless(m, &kit);
  EXPECT_EQ(m.console, (std::vector<std::string>{"■ Mouse driver detected", "■ VGA detected"}))
      << "a forced device is not detected, so it writes no line";
  EXPECT_TRUE(std::any_of(kit.calls.begin(), kit.calls.end(), [](const std::string& call) {
    return call.starts_with("DeviceStart(3, 220, 5, 1, 22050,");
  })) << "PULVO and the command line still choose the Sound Blaster and its rate";

  TestMachine detected;
  detected.environment["RIX4_LANG"] = "en";
  kit.present = {false, false, false, true, true};
  RunHeadless(detected, &kit);
  EXPECT_EQ(detected.console,
            (std::vector<std::string>{"■ Mouse driver detected", "■ VGA detected", "■ SoundBlaster detected"}));
}

TEST(Exit, TheRightButtonOnTheContentsEndsTheProgramWithCode0AndNoMessage) {
  TestMachine m;
  script::Key(m.script);
  script::RightClick(m.script);
  const HeadlessRun run = RunHeadless(m);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(m.events.back(), "close display");
  // Mouse, VGA, and the sound line twice.
  EXPECT_EQ(m.console.size(), 4u) << "the lines of the trial start and the start after the title, nothing at exit";
}

TEST(Exit, ClosingTheWindowLeavesFromAnyScreen) {
  // The steps build on each other: 0 closes on the contents, 1 on page 1 of entry 38, and 2 on its
  // page 2.
  for (int screen = 0; screen < 3; ++screen) {
    SCOPED_TRACE(screen);
    TestMachine m;
    script::Key(m.script);
    if (screen >= 1) script::ClickEntry(m.script, 38);
    if (screen >= 2) script::Click(m.script, script::kNext[0], script::kNext[1]);
    script::CloseWindow(m.script);
    platform::RecordingKit kit;
    AddFakeModules(kit);
    const HeadlessRun run = RunHeadless(m, &kit);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(m.events.back(), "close display");
    EXPECT_EQ(kit.ticking, false) << "the music is stopped first";
  }
}

TEST(Exit, TheFirstArgumentIsNeverRead) {
  TestMachine m;
  // The only element stands in the place of the program's own name, where options are not looked
  // for.
  m.arguments = {"-definitely-not-an-option"};
  script::Key(m.script);
  script::Click(m.script, script::kExit[0], script::kExit[1]);
  EXPECT_EQ(RunHeadless(m).exit_code, 0);
}

}  // namespace
