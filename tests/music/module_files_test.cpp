// Module files that once broke a rule of the front end or a kit, kept as
// fixtures: each is played and stopped on both kits, and must end with its
// one "Error: " line (or play) and leave nothing running.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/shell.h"
#include "music/music.h"
#include "music/private/state.h"
#include "platform/process.h"
#include "platform/sdl/sound_kit_probe.h"
#include "testing/recording_kit.h"
#include "testing/test_machine.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string Fixture(const std::string& name) {
  std::ifstream in(fs::path(RIX4_SOURCE_DIR) / "tests" / "fixtures" / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct FixtureCase {
  const char* file;
  // What the user sees on each kit; nullptr when it plays. The recording
  // kit judges a module by its header only, the real one loads it all.
  const char* recording_line;
  const char* real_line;
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

const FixtureCase kFixtures[] = {
    // An S3M header that enables no channel: the recording kit opened zero
    // channels and then refused to close them, so the stop ended in
    // "FATAL: uninitialization error".
    {"s3m-no-channels.s3m", "Error: Invalid channel number", "Error: Invalid module file"},
};

// The shell's start, one module played and stopped, the shutdown.
int PlayAndStop(platform::TestMachine& machine) {
  machine.arguments = {"x", "-s5"};
  try {
    MusicStart();
    MusicStopModule(MusicPlayModule(kFirstModule, 0));
    MusicClose();
  } catch (const platform::ProgramExit& exit) {
    return exit.code;
  }
  return -1;
}

class ModuleFixture : public ::testing::TestWithParam<FixtureCase> {
 protected:
  platform::TestMachine machine;
  void SetUp() override {
    platform::InstallMachine(&machine);
    MusicResetGlobals();
  }
  void TearDown() override {
    platform::InstallSoundKit(nullptr);
    MusicResetGlobals();
  }
  void ExpectEnd(int exit_code, const char* line) {
    if (!line) {
      EXPECT_EQ(exit_code, -1);
      EXPECT_TRUE(machine.console.empty());
      return;
    }
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(machine.console, Lines{line});
  }
};

TEST_P(ModuleFixture, EndsTheSameOnTheRecordingKit) {
  platform::RecordingKit kit;
  kit.files["rix4_1.s3m"] = Fixture(GetParam().file);
  platform::InstallSoundKit(&kit);
  ExpectEnd(PlayAndStop(machine), GetParam().recording_line);
  EXPECT_FALSE(kit.ticking);
  EXPECT_FALSE(kit.timer_running);
  EXPECT_EQ(kit.channels_open, 0);
  EXPECT_FALSE(kit.device_started[4]);
}

TEST_P(ModuleFixture, EndsTheSameOnTheRealKit) {
  int exit_code = 0;
  {
    const ScratchFolder folder("rix4-fixture");
    std::ofstream("rix4_1.s3m", std::ios::binary) << Fixture(GetParam().file);
    platform::SdlSoundKit kit;
    platform::InstallSoundKit(&kit);
    exit_code = PlayAndStop(machine);
    std::vector<std::uint8_t> out(4000, 0xAA);
    platform::SdlSoundKitProbe(kit).Mix(out.data(), out.size());
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 4000) << "nothing left playing";
    platform::InstallSoundKit(nullptr);
  }
  ExpectEnd(exit_code, GetParam().real_line);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ModuleFixture, ::testing::ValuesIn(kFixtures));

}  // namespace
