// Device detection and the forced hardware values.

#include "tests/support/music_fixture.h"

namespace {

using Calls = std::vector<std::string>;

struct DetectCase {
  const char* name;
  std::array<bool, 5> present;
  std::string line;
  std::string english_line;  // the same, in the English edition
  std::int16_t device;
  // Probing runs upward from 0 and stops at the first hit, so this is device + 1: the Sound
  // Blaster at index 3 takes 4 calls.
  int probes;  // DeviceDetect calls made
};

void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

const DetectCase kDetectCases[] = {
    {"no card at all", {false, false, false, false, true}, "■ Nincs hangkártya", "■ No sound card", 4, 5},
    {"Sound Blaster", {false, false, false, true, true}, "■ SoundBlaster detektálva", "■ SoundBlaster detected", 3, 4},
    {"Ultrasound comes first",
     {true, false, false, true, true},
     "■ Gravis Ultrasound detektálva",
     "■ Gravis Ultrasound detected",
     0,
     1},
    {"Pro Audio Spectrum",
     {false, true, false, true, true},
     "■ Pro Audiospectrum detektálva",
     "■ Pro Audiospectrum detected",
     1,
     2},
    {"Windows Sound System",
     {false, false, true, false, true},
     "■ Windows Sound System detektálva",
     "■ Windows Sound System detected",
     2,
     3},
};

class Detection : public MusicTest, public ::testing::WithParamInterface<DetectCase> {
 protected:
  void TearDown() override {
    SetLanguage(Language::kHungarian);
    MusicTest::TearDown();
  }
};

TEST_P(Detection, WritesOneLineForTheFirstDeviceFound) {
  const DetectCase& c = GetParam();
  kit.present = c.present;
  ASSERT_EQ(Run([&] { MusicStart(); }), -1);
  EXPECT_EQ(machine.console, Calls{c.line});
  EXPECT_EQ(music::front_end.settings.DeviceNumber, c.device);
  const Calls names = kit.CallNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "DeviceDetect"), c.probes);
  EXPECT_TRUE(kit.device_started[static_cast<std::size_t>(c.device)]);

  // The same detection in the English edition finds the same device and says so in English.
  MusicClose();
  SetLanguage(Language::kEnglish);
  machine.console.clear();
  ASSERT_EQ(Run([&] { MusicStart(); }), -1);
  EXPECT_EQ(machine.console, Calls{c.english_line});
  EXPECT_EQ(music::front_end.settings.DeviceNumber, c.device);
}

INSTANTIATE_TEST_SUITE_P(Machines, Detection, ::testing::ValuesIn(kDetectCases));

TEST_F(MusicTest, NoDeviceAtAllEndsTheProgram) {
  // This clears index 4 too. The no-card line is still written, and the error comes after it.
  kit.present = {};
  EXPECT_EQ(Run([&] { MusicStart(); }), 0);
  EXPECT_EQ(machine.console, (Calls{"■ Nincs hangkártya", "Error: Unable to detect Sound Device"}));
  EXPECT_FALSE(kit.timer_running);
}

TEST_F(MusicTest, OptionSWritesNoLineAndProbesOnlyThatDevice) {
  kit.present = {true, true, true, true, true};
  // -s counts from 1 and the kit from 0, so -s5 is device 4. With all five present, a normal
  // search would have stopped at device 0.
  Arguments({"x", "-s5"});
  ASSERT_EQ(Run([&] { MusicStart(); }), -1);
  EXPECT_TRUE(machine.console.empty());
  EXPECT_EQ(kit.calls, (Calls{"EmsDetect()", "DeviceDetect(4)", "TimerStart()", "DeviceStart(4, 0, 0, 0, 44100, 0)"}));
}

TEST_F(MusicTest, ChosenCardThatIsNotThereEndsTheProgram) {
  Arguments({"x", "-s4"});
  EXPECT_EQ(Run([&] { MusicStart(); }), 0);
  EXPECT_EQ(machine.console, Calls{"Error: Unable to detect Sound Device values"});
  EXPECT_EQ(kit.CallNames(), (Calls{"EmsDetect", "DeviceDetect"}));
}

TEST_F(MusicTest, GivenValuesSkipTheProbe) {
  // No card answers at the forced port; the device start finds that out.
  Arguments({"x", "-s4", "-p240"});
  EXPECT_EQ(Run([&] { MusicStart(); }), 0);
  // -p240 gives the port alone; 5 and 1 are the built-in values. The timer was already running
  // when the device start failed, so it is stopped, while the device that never started gets no
  // DeviceStop.
  EXPECT_EQ(kit.calls, (Calls{"EmsDetect()", "TimerStart()", "DeviceStart(3, 240, 5, 1, 44100, 0)", "TimerStop()"}));
  EXPECT_EQ(machine.console, Calls{"Error: Sound Device hardware failure"});
}

TEST_F(MusicTest, ForcedValuesWinOverWhatDetectionFound) {
  kit.present[3] = true;
  // All three differ from the built-in 0x220, 5, 1, so the result shows where each came from: 260
  // from -p, 7 from detection, 0 from -d. A given 0 counts as a value, not as absent.
  kit.detected_values[3] = {0x240, 7, 3};
  Arguments({"x", "-p260", "-d0"});
  ASSERT_EQ(Run([&] { MusicStart(); }), -1);
  EXPECT_EQ(machine.console, Calls{"■ SoundBlaster detektálva"});
  EXPECT_EQ(kit.calls.back(), "DeviceStart(3, 260, 7, 0, 44100, 0)");
}

TEST_F(MusicTest, DeviceValuesLastForTheRunAndResetReturnsTheBuiltInOnes) {
  kit.present[3] = true;
  Arguments({"x", "-s4", "-i7"});
  ASSERT_EQ(Run([&] {
              MusicStart();
              MusicClose();
            }),
            -1);
  // The second start forces only the port; the interrupt line of the first stays.
  Arguments({"x", "-s4", "-p250"});
  ASSERT_EQ(Run([&] { MusicStart(); }), -1);
  EXPECT_EQ(kit.calls.back(), "DeviceStart(3, 250, 7, 1, 44100, 0)");

  ASSERT_EQ(Run([] { MusicClose(); }), -1);
  // Closing alone keeps the forced values; this call brings the built-in ones back.
  MusicResetGlobals();
  EXPECT_EQ(music::front_end.SoundDevices[3].values, (platform::DeviceValues{0x220, 5, 1}));
  Arguments({"x", "-s4", "-m8000"});
  ASSERT_EQ(Run([&] { MusicStart(); }), -1);
  EXPECT_EQ(kit.calls.back(), "DeviceStart(3, 220, 5, 1, 8000, 0)");
}

TEST_F(MusicTest, OptionEKeepsExpandedMemoryOut) {
  kit.ems_present = true;
  Arguments({"x", "-e", "-o8m"});
  ASSERT_EQ(Run([&] {
              MusicStart();
              MusicClose();
            }),
            -1);
  EXPECT_EQ(kit.switches.UseEms, 0);
  const Calls names = kit.CallNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "EmsDetect"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "EmsRelease"), 0);
  // DeviceStop and TimerStop follow, with no EmsRelease, so the start is third from the end.
  EXPECT_EQ(kit.calls[kit.calls.size() - 3], "DeviceStart(4, 0, 0, 0, 44100, 5)");
}

}  // namespace
