// Start, play, stop and shutdown against the recording kit: the order of
// the kit calls, and what a failure at each step leaves behind.

#include "tests/support/music_fixture.h"
#include "tools/modwriter/small_modules.h"

namespace {

using Calls = std::vector<std::string>;

class Lifecycle : public MusicTest {
 protected:
  void SetUp() override {
    MusicTest::SetUp();
    kit.present[3] = true;  // a Sound Blaster
    kit.files["rix4_1.s3m"] = modwriter::SmallS3m({.channels = 4});
  }
};

// The search ends at device 3, so device 4 is not asked. The timer runs before the device starts,
// and the shutdown takes them down in the opposite order.
const Calls kStartCalls = {
    "EmsDetect()",
    "DeviceDetect(0)",
    "DeviceDetect(1)",
    "DeviceDetect(2)",
    "DeviceDetect(3)",
    "TimerStart()",
    "DeviceStart(3, 220, 5, 1, 44100, 0)",
};
// The first 1084 bytes are read into a temporary block to pick the player, and block and file are
// given back before PlayerLoad takes the module by name. The name carries "(1)" although the kit
// holds the file without it.
const Calls kPlayCalls = {
    "MemAlloc(1084)",           "FileOpen(rix4_1.s3m(1))",
    "FileRead(1084)",           "FileClose()",
    "PlayerIdentify(0)",        "MemFree()",
    "PlayerAttach(0, 3)",       "PlayerLoad(0, rix4_1.s3m(1), 3)",
    "DeviceOpenChannels(3, 4)", "PlayerStart(0, 0, 4, 0, 32767)",
    "PlayerTimerOn(0)",
};
// The timer goes off first, so the player no longer ticks while it is halted and freed. The
// channels are closed last, after the player has let go of the device.
const Calls kStopCalls = {
    "PlayerTimerOff(0)", "PlayerHalt(0)", "PlayerFree(0, 3)", "PlayerDetach(0)", "DeviceCloseChannels(3)",
};

TEST_F(Lifecycle, StartPlayStopCloseInOrder) {
  ModuleHandle module = nullptr;
  ASSERT_EQ(Run([&] { MusicStart(); }), -1);
  EXPECT_EQ(kit.calls, kStartCalls);
  EXPECT_EQ(machine.console, Calls{"■ SoundBlaster detektálva"});

  ASSERT_EQ(Run([&] { module = MusicPlayModule("rix4_1.s3m(1)", 0); }), -1);
  EXPECT_EQ(CallsFrom(kStartCalls.size()), kPlayCalls);
  EXPECT_EQ(kit.switches.ModuleFormat, 0);
  EXPECT_EQ(module->channel_count, 4);
  EXPECT_TRUE(kit.ticking);

  // The mark lets CallsFrom compare the stop and close calls apart from the start and play calls
  // before them.
  const std::size_t before_stop = kit.calls.size();
  ASSERT_EQ(Run([&] {
              MusicStopModule(module);
              MusicClose();
            }),
            -1);
  Calls expected = kStopCalls;
  // No EmsRelease here, because this machine has no expanded memory.
  expected.insert(expected.end(), {"DeviceStop(3)", "TimerStop()"});
  EXPECT_EQ(CallsFrom(before_stop), expected);
  EXPECT_EQ(kit.loaded_modules(), 0u);
  EXPECT_EQ(kit.live_blocks(), 0u);
  EXPECT_EQ(kit.open_files(), 0u);
  EXPECT_EQ(music::front_end.run.NameBuffer, nullptr);

  // A second close, with everything shut down, calls nothing.
  const std::size_t after_close = kit.calls.size();
  ASSERT_EQ(Run([] { MusicClose(); }), -1);
  EXPECT_EQ(kit.calls.size(), after_close);
  EXPECT_EQ(machine.console.size(), 1u);
}

TEST_F(Lifecycle, CloseBeforeAnyStartDoesNothing) {
  ASSERT_EQ(Run([] { MusicClose(); }), -1);
  EXPECT_TRUE(kit.calls.empty());
  EXPECT_TRUE(machine.console.empty());
}

TEST_F(Lifecycle, ExpandedMemoryIsReleasedLast) {
  kit.ems_present = true;
  ASSERT_EQ(Run([&] {
              MusicStart();
              MusicClose();
            }),
            -1);
  EXPECT_EQ(kit.switches.UseEms, 1);
  EXPECT_EQ(kit.switches.EmsOnly, 0);
  // Expanded memory is found first and given back last, after the device and the timer.
  EXPECT_EQ(NamesFrom(kStartCalls.size()), (Calls{"DeviceStop", "TimerStop", "EmsRelease"}));
}

TEST_F(Lifecycle, ReservedChannelsAreOpenedAndLeftFree) {
  ModuleHandle module = nullptr;
  ASSERT_EQ(Run([&] {
              MusicStart();
              module = MusicPlayModule("rix4_1.s3m(1)", 2);
            }),
            -1);
  // The 2 reserved channels come on top of the module's 4, which makes 6. The module plays from
  // channel 2, so 0 and 1 stay free.
  EXPECT_EQ(kit.channels_open, 6);
  EXPECT_EQ(kit.play_first_channel, 2);
  EXPECT_EQ(kit.play_channel_count, 4);
}

TEST_F(Lifecycle, AModuleChangeRestartsEverything) {
  kit.files["rix4_2.s3m"] = modwriter::SmallMod({.channels = 8}, "8CHN");
  ASSERT_EQ(Run([&] {
              MusicStart();
              playing = MusicPlayModule("rix4_1.s3m(1)", 0);
              MusicStopModule(playing);
              MusicClose();
              MusicStart();
              playing = MusicPlayModule("rix4_2.s3m(1)", 0);
            }),
            -1);
  EXPECT_EQ(kit.switches.ModuleFormat, 1);
  EXPECT_EQ(kit.channels_open, 8);
  EXPECT_EQ(kit.calls.back(), "PlayerTimerOn(1)");
  // Each start detects again and writes its line again.
  EXPECT_EQ(machine.console, (Calls{"■ SoundBlaster detektálva", "■ SoundBlaster detektálva"}));
}

// A failure at one step of start, play or stop: its line, exit status 0,
// and then exactly the release steps of what had been done before it.
struct FailureCase {
  // The bare call name without arguments, as CallNames gives it.
  const char* operation;
  // Counts from 1 among the calls of this operation alone.
  int nth;
  // Also the index into KitErrorMessages for the expected line.
  platform::KitError code;
  Calls after;  // the kit calls that follow the failing one
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.operation << " #" << c.nth; }

// The tail shared by all failures after a complete start. EmsRelease belongs to it because the
// table's test turns expanded memory on.
const Calls kCloseStarted = {"DeviceStop", "TimerStop", "EmsRelease"};

// head is taken by value, so the list built up here is a copy and the shared tail stays as it is.
Calls Then(Calls head, const Calls& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Rows follow the order of the run, and the release list grows with what is in place. When
// PlayerStart fails, the player is attached and the channels are open but nothing plays yet, so
// there is a detach and a channel close but no PlayerHalt.
const FailureCase kFailures[] = {
    {"EmsDetect", 1, 8, {}},
    {"DeviceDetect", 2, 21, {"EmsRelease"}},
    {"TimerStart", 1, 1, {"EmsRelease"}},
    {"DeviceStart", 1, 21, {"TimerStop", "EmsRelease"}},
    {"MemAlloc", 1, 2, kCloseStarted},
    {"FileOpen", 1, 13, kCloseStarted},
    {"FileRead", 1, 14, kCloseStarted},
    {"FileClose", 1, 24, kCloseStarted},
    {"PlayerIdentify", 1, 22, kCloseStarted},
    {"MemFree", 1, 4, kCloseStarted},
    {"PlayerAttach", 1, 22, kCloseStarted},
    {"PlayerLoad", 1, 16, Then({"PlayerDetach"}, kCloseStarted)},
    {"DeviceOpenChannels", 1, 20, Then({"PlayerDetach"}, kCloseStarted)},
    {"PlayerStart", 1, 18, Then({"PlayerDetach", "DeviceCloseChannels"}, kCloseStarted)},
    {"PlayerTimerOn", 1, 22, Then({"PlayerHalt", "PlayerDetach", "DeviceCloseChannels"}, kCloseStarted)},
    // A failing stop step is still flagged, so the shutdown tries it again.
    {"PlayerTimerOff", 1, 22,
     Then({"PlayerTimerOff", "PlayerHalt", "PlayerDetach", "DeviceCloseChannels"}, kCloseStarted)},
    {"PlayerHalt", 1, 22, Then({"PlayerHalt", "PlayerDetach", "DeviceCloseChannels"}, kCloseStarted)},
    {"PlayerFree", 1, 22, Then({"PlayerDetach", "DeviceCloseChannels"}, kCloseStarted)},
    {"PlayerDetach", 1, 22, Then({"PlayerDetach", "DeviceCloseChannels"}, kCloseStarted)},
    {"DeviceCloseChannels", 1, 20, Then({"DeviceCloseChannels"}, kCloseStarted)},
};

class FailureTable : public Lifecycle, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTable, ClosesExactlyWhatWasDone) {
  const FailureCase& c = GetParam();
  kit.ems_present = true;
  kit.FailCall(c.operation, c.code, c.nth);
  const int exit_code = Run([&] {
    MusicStart();
    playing = MusicPlayModule("rix4_1.s3m(1)", 0);
    MusicStopModule(playing);
    MusicClose();
  });
  EXPECT_EQ(exit_code, 0);
  ASSERT_FALSE(machine.console.empty());
  EXPECT_EQ(machine.console.back(), "Error: " + std::string(music::KitErrorMessages[c.code]));

  const Calls names = kit.CallNames();
  std::size_t failed = 0;
  for (int seen = 0; failed < names.size(); ++failed)
    if (names[failed] == c.operation && ++seen == c.nth) break;
  ASSERT_LT(failed, names.size());
  EXPECT_EQ(NamesFrom(failed + 1), c.after);
}

INSTANTIATE_TEST_SUITE_P(EachStep, FailureTable, ::testing::ValuesIn(kFailures));

TEST_F(Lifecycle, AFailingStopStepThatFailsAgainGivesBothLines) {
  kit.FailCall("PlayerHalt", 21, 1);
  kit.FailCall("PlayerHalt", 9, 2);
  const int exit_code = Run([&] {
    MusicStart();
    playing = MusicPlayModule("rix4_1.s3m(1)", 0);
    MusicStopModule(playing);
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(machine.console, (Calls{"■ SoundBlaster detektálva", "Error: Sound Device hardware failure",
                                    "FATAL: uninitialization error: Out of soundcard memory"}));
  // The shutdown stops at the step that failed.
  EXPECT_EQ(kit.CallNames().back(), "PlayerHalt");
}

TEST_F(Lifecycle, AFailingReleaseStepStopsTheShutdownThere) {
  // Here the shutdown is an ordinary MusicClose, yet the failure still gives the FATAL line and
  // status 0, and TimerStop is not reached.
  kit.FailCall("DeviceStop", 21);
  const int exit_code = Run([&] {
    MusicStart();
    MusicClose();
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(machine.console.back(), "FATAL: uninitialization error: Sound Device hardware failure");
  EXPECT_EQ(kit.CallNames().back(), "DeviceStop");
}

TEST_F(Lifecycle, ModuleErrorsReachTheUser) {
  // One byte short of the 1084 that the play step reads, so the read itself fails.
  kit.files["short.s3m"] = modwriter::SmallS3m({}).substr(0, 1083);
  kit.files["old.mod"] = modwriter::SmallMod({}, "");
  const std::pair<const char*, const char*> cases[] = {
      {"missing.s3m", "Error: File does not exist"},
      {"short.s3m", "Error: Unexpected end of file"},
      {"old.mod", "Error: Unknown module format"},
  };
  for (const auto& [file, line] : cases) {
    SCOPED_TRACE(file);
    // The three files share one fixture, so lines, calls and globals of the previous pass must go
    // before the next start.
    machine.console.clear();
    kit.calls.clear();
    MusicResetGlobals();
    EXPECT_EQ(Run([&] {
                MusicStart();
                MusicPlayModule(file, 0);
              }),
              0);
    EXPECT_EQ(machine.console.back(), line);
    // Only the device, timer and its start are left to close.
    const Calls names = kit.CallNames();
    EXPECT_EQ(Calls(names.end() - 2, names.end()), (Calls{"DeviceStop", "TimerStop"}));
    EXPECT_FALSE(kit.timer_running);
  }
}

TEST_F(Lifecycle, ErrorLeavesGraphicsBeforeItsLine) {
  std::int16_t driver = kDriverVga;
  std::int16_t mode = kModeVgaHi;
  InitGraph(driver, mode, "");
  // If the display had never opened, finding it closed afterwards would prove nothing.
  ASSERT_TRUE(machine.display_open);
  EXPECT_EQ(Run([&] {
              MusicStart();
              MusicPlayModule("missing.s3m", 0);
            }),
            0);
  EXPECT_FALSE(machine.display_open);
  // The order between display and console shows in events alone; the console list holds just the
  // lines.
  const Calls last(machine.events.end() - 2, machine.events.end());
  EXPECT_EQ(last, (Calls{"close display", "console: Error: File does not exist"}));
}

TEST_F(Lifecycle, OptionFaultEndsBeforeTheKitIsTouched) {
  Arguments({"x", "-z"});
  EXPECT_EQ(Run([&] { MusicStart(); }), 0);
  EXPECT_EQ(machine.console, Calls{"Error: Unknown option character"});
  // Options are read before EmsDetect, so a bad one leaves nothing to release.
  EXPECT_TRUE(kit.calls.empty());
}

}  // namespace

namespace {

TEST_F(Lifecycle, ModTagsPickTheModPlayerAndItsChannelCount) {
  const std::pair<const char*, int> cases[] = {
      {"M.K.", 4},  {"M!K!", 4}, {"FLT4", 4}, {"OCTA", 8}, {"6CHN", 6}, {"8CHN", 8}, {"16CH", 16},
      {"32CH", 32}, {"TDZ1", 1}, {"TDZ9", 9}, {"FLT8", 0}, {"CHN6", 0}, {"CD81", 0},
  };
  for (const auto& [tag, channels] : cases) {
    SCOPED_TRACE(tag);
    machine.console.clear();
    kit = platform::RecordingKit{};
    kit.files["rix4_2.s3m"] = modwriter::SmallMod({.channels = channels ? channels : 4}, tag);
    MusicResetGlobals();
    const int exit_code = Run([&] {
      MusicStart();
      MusicPlayModule("rix4_2.s3m(1)", 0);
    });
    if (channels == 0) {
      EXPECT_EQ(exit_code, 0);
      EXPECT_EQ(machine.console.back(), "Error: Unknown module format");
      continue;
    }
    EXPECT_EQ(exit_code, -1);
    EXPECT_EQ(kit.switches.ModuleFormat, 1);
    EXPECT_EQ(kit.channels_open, channels);
    EXPECT_EQ(kit.calls.back(), "PlayerTimerOn(1)");
  }
}

}  // namespace
