// The shell's sound steps and the music settings screen, through the whole
// program against the recording kit.

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "testing/headless.h"
#include "tests/support/frames.h"
#include "tools/modwriter/small_modules.h"

using namespace platform::literals;

namespace {

using Calls = std::vector<std::string>;
using Steps = std::vector<platform::ScriptStep>;

// The calls expected whenever sound is started: devices 0 to 4 are probed in turn, the timer
// starts, and only then does device 4 start. A run past the title holds this list twice before its
// first tune, once for the trial start and once for the real one.
const Calls kStart = {"EmsDetect()",     "DeviceDetect(0)", "DeviceDetect(1)", "DeviceDetect(2)",
                      "DeviceDetect(3)", "DeviceDetect(4)", "TimerStart()",    "DeviceStart(4, 0, 0, 0, 44100, 0)"};
// Closing undoes the last two steps of kStart in reverse: the device stops while the timer still
// runs, then the timer.
const Calls kClose = {"DeviceStop(4)", "TimerStop()"};

// The calls expected for one tune. Its first 1084 bytes are read into a block for the player to
// identify, and that block is freed before the player attaches and loads the file by name. The
// channel count appears twice, so Play("rix4_2.s3m(1)", 6) expects both "DeviceOpenChannels(4, 6)"
// and "PlayerStart(0, 0, 6, 0, 32767)".
Calls Play(const std::string& file, int channels) {
  const std::string n = std::to_string(channels);
  return {"MemAlloc(1084)",
          "FileOpen(" + file + ")",
          "FileRead(1084)",
          "FileClose()",
          "PlayerIdentify(0)",
          "MemFree()",
          "PlayerAttach(0, 4)",
          "PlayerLoad(0, " + file + ", 4)",
          "DeviceOpenChannels(4, " + n + ")",
          "PlayerStart(0, 0, " + n + ", 0, 32767)",
          "PlayerTimerOn(0)"};
}

// The timer callback goes first, so that it no longer drives a player being taken down. The
// channels close last, after the module is freed and the player detached.
const Calls kStop = {"PlayerTimerOff(0)", "PlayerHalt(0)", "PlayerFree(0, 4)", "PlayerDetach(0)",
                     "DeviceCloseChannels(4)"};

// Strings the parts together in order, so that a whole run is compared with one list: an extra,
// lost or misplaced call fails the test.
Calls Join(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// One run and all it left behind. The callbacks keep a pointer to this object, so it must not move
// while the machine can still call them.
struct Reading {
  platform::TestMachine machine;
  platform::RecordingKit kit;
  // Empty when the script ran out while the program was still waiting for input.
  std::optional<int> exit_code;
  int frames = 0;
  bool playing_at_close = false;
};

// Puts a key press before the steps to end the title's wait, then runs the program. Steps
// therefore begin on the contents screen.
std::unique_ptr<Reading> RunReader(const Steps& steps) {
  auto s = std::make_unique<Reading>();
  script::Key(s->machine.script);
  s->machine.script.insert(s->machine.script.end(), steps.begin(), steps.end());
  AddFakeModules(s->kit);
  // The raw pointer stays good after the return, as only the unique_ptr moves and not the Reading.
  // The title counts as a frame too.
  s->machine.on_show = [p = s.get()](const Frame&, bool) { ++p->frames; };
  // Taken at the moment the display closes; the kit's state after the run could not tell which of
  // the two stopped first.
  s->machine.on_close_display = [p = s.get()] { p->playing_at_close = p->kit.ticking || p->kit.timer_running; };
  s->exit_code = RunHeadless(s->machine, &s->kit).exit_code;
  return s;
}

constexpr int kChoice1[2] = {300, 208};
constexpr int kChoice2[2] = {300, 221};
constexpr int kChoice3[2] = {300, 234};

void Click(Steps& s, const int (&at)[2]) { script::Click(s, at[0], at[1]); }

TEST(MusicFlow, TrialStartThenTheFirstTuneAfterTheTitleThenStopAndCloseAtExit) {
  Steps s;
  Click(s, script::kExit);
  const auto run = RunReader(s);
  EXPECT_EQ(run->exit_code, 0);
  // The trial start closes again without a tune. Only the second start, after the title, goes on
  // to play.
  EXPECT_EQ(run->kit.calls, Join({kStart, kClose, kStart, Play("rix4_1.s3m(1)", 4), kStop, kClose}));
  EXPECT_FALSE(run->playing_at_close) << "the music stops before the window closes";
  // The sound line comes twice because sound is started twice; the mouse and the VGA are reported
  // once.
  EXPECT_EQ(run->machine.console, (std::vector<std::string>{"■ Egérvezérlô detektálva", "■ VGA detektálva",
                                                            "■ Nincs hangkártya", "■ Nincs hangkártya"}));
}

TEST(MusicFlow, AChoiceRestartsAfterAFullStopAndCloseAndMusicOffCallsNothingTwice) {
  Steps s;
  Click(s, script::kMusic);
  Click(s, kChoice2);  // switch tunes
  Click(s, kChoice2);  // the same tune again: restarted
  Click(s, kChoice3);  // music off
  Click(s, kChoice3);  // nothing to stop
  Click(s, kChoice1);  // starts without a stop
  Click(s, script::kHome);
  Click(s, script::kExit);
  const auto run = RunReader(s);
  EXPECT_EQ(run->exit_code, 0);
  // Every change while a tune plays closes the device as well and goes through the whole of kStart
  // again. The second press of choice 3 has no entry here, and choice 1 follows without a kStop,
  // since nothing was playing.
  const Calls expected = Join({kStart, kClose,                                   // trial
                               kStart, Play("rix4_1.s3m(1)", 4),                 // after the title
                               kStop, kClose, kStart, Play("rix4_2.s3m(1)", 6),  // choice 2
                               kStop, kClose, kStart, Play("rix4_2.s3m(1)", 6),  // choice 2 again
                               kStop, kClose,                                    // choice 3
                               kStart, Play("rix4_1.s3m(1)", 4),                 // choice 1
                               kStop, kClose});                                  // exit
  EXPECT_EQ(run->kit.calls, expected);
  // title, contents, music screen drawn anew after each of the five choices, contents
  EXPECT_EQ(run->frames, 2 + 1 + 5 + 1);
}

TEST(MusicFlow, LeavingAfterMusicOffStopsNothing) {
  Steps s;
  Click(s, script::kMusic);
  Click(s, kChoice3);
  script::RightClick(s);  // back to the contents
  // The button must be seen up before the next right press can count as a new one.
  s.push_back(script::Sample(0, 320, 240));
  script::RightClick(s);  // the right button on the contents ends the program
  const auto run = RunReader(s);
  EXPECT_EQ(run->exit_code, 0);
  // The one kStop and kClose come from choice 3; the exit adds no second pair.
  EXPECT_EQ(run->kit.calls, Join({kStart, kClose, kStart, Play("rix4_1.s3m(1)", 4), kStop, kClose}));
}

TEST(MusicFlow, TheChoicesHotAreasAreStrict) {
  Steps s;
  Click(s, script::kMusic);
  // The bounds themselves miss: x 380 does nothing in choice 2's row, while 379 below still hits.
  // The rows differ in width, as choice 3 already ends at 363.
  script::Click(s, 380, 221);  // choice 2's last character: no choice
  script::Click(s, 250, 221);
  script::Click(s, 300, 216);
  script::Click(s, 300, 226);
  script::Click(s, 363, 234);  // choice 3's right bound
  script::Click(s, 379, 221);  // inside choice 2
  const auto run = RunReader(s);
  // Title and contents, the music screen, and one redraw for the single hit; the five misses draw
  // nothing.
  EXPECT_EQ(run->frames, 2 + 1 + 1);
  // The list ends with Play because the script runs out while the tune is still playing.
  EXPECT_EQ(run->kit.calls,
            Join({kStart, kClose, kStart, Play("rix4_1.s3m(1)", 4), kStop, kClose, kStart, Play("rix4_2.s3m(1)", 6)}));
}

TEST(MusicFlow, AMissingTuneAtAChangeEndsWithItsMessageAfterTheWindowCloses) {
  Steps s;
  Click(s, script::kMusic);
  Click(s, kChoice2);
  auto run = std::make_unique<Reading>();
  script::Key(run->machine.script);
  run->machine.script.insert(run->machine.script.end(), s.begin(), s.end());
  // Only the first tune is put into the kit, so the start after the title succeeds and the change
  // to the second fails. RunReader would add both.
  run->kit.files["rix4_1.s3m"] = modwriter::SmallS3m({.channels = 4});
  run->exit_code = RunHeadless(run->machine, &run->kit).exit_code;
  EXPECT_EQ(run->exit_code, 0);
  const auto& ev = run->machine.events;
  // Keeps the index size() - 2 below from wrapping round.
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev[ev.size() - 2], "close display");
  EXPECT_EQ(ev.back(), "console: Error: File does not exist");
  EXPECT_FALSE(run->kit.timer_running);
  EXPECT_FALSE(run->kit.ticking);
}

TEST(MusicFlow, ABadOptionEndsTheProgramInTextModeBeforeTheTitle) {
  platform::TestMachine m;
  m.arguments = {"x", "-s4", "y"};
  platform::RecordingKit kit;
  AddFakeModules(kit);
  const HeadlessRun run = RunHeadless(m, &kit);
  EXPECT_EQ(run.exit_code, 0);
  // The option message stands where the sound line comes in a normal start.
  EXPECT_EQ(m.console, (std::vector<std::string>{"■ Egérvezérlô detektálva", "■ VGA detektálva",
                                                 "Error: Invalid command line option"}));
  EXPECT_EQ(std::count(m.events.begin(), m.events.end(), "open display"), 0);
}

TEST(MusicFlow, AHeldButtonOnAChoiceStartsTheTuneOnce) {
  Steps s;
  Click(s, script::kMusic);
  // Six samples with the button down and no release between them: the tune restarts once, not six
  // times.
  for (int i = 0; i < 6; ++i) s.push_back(script::Sample(1, kChoice1[0], kChoice1[1]));
  const auto run = RunReader(s);
  EXPECT_EQ(run->kit.calls,
            Join({kStart, kClose, kStart, Play("rix4_1.s3m(1)", 4), kStop, kClose, kStart, Play("rix4_1.s3m(1)", 4)}));
}

}  // namespace
