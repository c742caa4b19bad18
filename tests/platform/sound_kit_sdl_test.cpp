// The real sound kit: modules made here are loaded and mixed by the real
// players, and the real audio output is driven through SDL's dummy and disk
// drivers.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "music/music.h"
#include "music/private/state.h"
#include "platform/process.h"
#include "platform/sdl/module_files.h"
#include "platform/sdl/sound_kit_probe.h"
#include "testing/test_machine.h"
#include "tests/support/child_process.h"
#include "tests/support/mixed_output.h"
#include "tests/support/music_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tools/modwriter/module_writer.h"
#include "tools/modwriter/small_modules.h"

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

// SDL's disk audio driver, writing to `file`, for as long as this lives;
// the two variables are as they were afterwards.
class DiskAudio {
 public:
  // The old values are already saved when this body overwrites the variables, because the members
  // are initialised first. The object has to exist before the music code opens its audio output,
  // or SDL would pick its driver without them.
  explicit DiskAudio(const fs::path& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }
  ~DiskAudio() {
    Restore("SDL_AUDIODRIVER", driver_);
    Restore("SDL_DISKAUDIOFILE", file_);
  }
  DiskAudio(const DiskAudio&) = delete;
  DiskAudio& operator=(const DiskAudio&) = delete;

 private:
  // The value is copied into a string because the pointer from getenv may no longer hold after the
  // next setenv. An unset variable becomes nullopt, which keeps it distinct from one set to
  // nothing.
  static std::optional<std::string> Saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  // A variable that was unset before is removed again, not left behind empty.
  static void Restore(const char* name, const std::optional<std::string>& value) {
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }

  std::optional<std::string> driver_ = Saved("SDL_AUDIODRIVER");
  std::optional<std::string> file_ = Saved("SDL_DISKAUDIOFILE");
};

class SdlKit : public ::testing::Test {
 protected:
  platform::TestMachine machine;
  std::unique_ptr<platform::SdlSoundKit> kit = std::make_unique<platform::SdlSoundKit>();
  ScratchFolder folder{"rix4-music"};
  const fs::path& directory = folder.path();
  ModuleHandle playing = nullptr;  // the module that plays, held as the shell holds it
  platform::SdlSoundKitProbe probe() { return platform::SdlSoundKitProbe(*kit); }

  void SetUp() override {
    platform::InstallMachine(&machine);
    platform::InstallSoundKit(kit.get());
    MusicResetGlobals();
  }
  // The order matters: the music code closes while the kit is still installed, then the installed
  // pointer is cleared, and only then is the kit destroyed. The fixture owns the kit;
  // InstallSoundKit is handed a bare pointer. MusicClose goes through Run so that an exit it asks
  // for does not end the test program.
  void TearDown() override {
    Run([] { MusicClose(); });
    platform::InstallSoundKit(nullptr);
    kit.reset();
    MusicResetGlobals();
  }

  void Write(const std::string& name, const std::string& contents) {
    std::ofstream(directory / name, std::ios::binary) << contents;
  }

  // Gives -1 when the body runs to its end and the exit code when it asks to leave; the music
  // errors below leave with 0. The body runs in this process, so variables it captures by
  // reference can be used afterwards.
  int Run(const std::function<void()>& body) { return ExitCodeOf(body); }

  // The first argument stands for the program name; options follow it. They must be in the machine
  // before MusicStart runs.
  void Start(std::vector<std::string> arguments) {
    machine.arguments = std::move(arguments);
    MusicStart();
  }

  // Mixes `seconds` of output and gives back its samples as numbers around 0.
  std::vector<int> Render(double seconds) { return MixNext(*kit, seconds); }
};

TEST_F(SdlKit, ModulePlaysAndComesRoundAgain) {
  // 4 rows of speed 3 at 125 BPM: 0.24 s, of which the sample sounds 0.12 s.
  Write("rix4_1.s3m", modwriter::SmallS3m({.channels = 4}));
  ModuleHandle module = nullptr;
  ASSERT_EQ(Run([&] {
              Start({"x", "-s5"});
              module = MusicPlayModule("rix4_1.s3m(1)", 0);
            }),
            -1);
  EXPECT_EQ(module->channel_count, 4);
  EXPECT_EQ(kit->switches.ModuleFormat, 0);
  EXPECT_NE(probe().LoadedFormat(module).find("S3M"), std::string::npos) << probe().LoadedFormat(module);

  const std::vector<int> samples = Render(2.0);
  const std::size_t per_second = 44100 * 2;
  EXPECT_GT(Peak(samples, 0, per_second / 10), 1000);
  // The sample has died away before the song ends...
  EXPECT_LT(Peak(samples, per_second * 20 / 100, per_second * 23 / 100), 50);
  // ...and sounds again after each time round.
  EXPECT_GT(Peak(samples, per_second * 175 / 100, per_second * 2), 1000);
  EXPECT_GE(probe().loops(), 7);

  ASSERT_EQ(Run([&] {
              MusicStopModule(module);
              MusicClose();
            }),
            -1);
}

// A MOD names the order its song restarts at. The player comes round to
// position 0 all the same, as the kit's players always did.
TEST_F(SdlKit, ASongWithAnotherRestartPositionStartsAgainFromPositionZero) {
  modwriter::Song song;
  song.channels = 4;
  modwriter::Sample tone;
  for (int i = 0; i < 1000; ++i) tone.data.push_back(static_cast<std::int8_t>((i / 16) % 2 ? 100 : -100));
  song.samples = {tone};
  // Order 0 sounds a note, order 1 is silent; each is 4 rows of a MOD's
  // 6 ticks, 0.48 s.
  song.patterns = {modwriter::Pattern(4), modwriter::Pattern(4)};
  song.patterns[0].at(0, 0) = {.note = 48, .instrument = 1};
  for (modwriter::Pattern& pattern : song.patterns) pattern.at(3, 1) = {.effect = 'C'};
  song.orders = {0, 1};
  const std::vector<std::uint8_t> bytes = modwriter::WriteMod(song, "M.K.");
  std::string file(bytes.begin(), bytes.end());
  file[951] = 1;  // the restart position: order 1
  Write("rix4_1.s3m", file);
  ASSERT_EQ(Run([&] {
              Start({"x", "-s5"});
              playing = MusicPlayModule("rix4_1.s3m(1)", 0);
            }),
            -1);

  const std::vector<int> samples = Render(2.2);
  const std::size_t per_ms = 44100 * 2 / 1000;
  EXPECT_GT(Peak(samples, 0, 100 * per_ms), 1000) << "the first time";
  EXPECT_LT(Peak(samples, 300 * per_ms, 940 * per_ms), 50) << "order 1 is silent";
  EXPECT_GT(Peak(samples, 1000 * per_ms, 1100 * per_ms), 1000) << "the note again after the first time round";
  EXPECT_GT(Peak(samples, 1960 * per_ms, 2100 * per_ms), 1000) << "and after the second";
  EXPECT_EQ(probe().loops(), 2);

  ASSERT_EQ(Run([&] {
              MusicStopModule(playing);
              MusicClose();
            }),
            -1);
}

TEST_F(SdlKit, SoundReachesTheAudioOutput) {
  const fs::path output = directory / "output.raw";
  const DiskAudio audio(output);
  Write("rix4_1.s3m", modwriter::SmallS3m({.channels = 2, .rows = 64, .sample_bytes = 20000}));

  const int exit_code = Run([&] {
    Start({"x"});
    playing = MusicPlayModule("rix4_1.s3m(1)", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    MusicStopModule(playing);
    MusicClose();
  });

  ASSERT_EQ(exit_code, -1);
  EXPECT_EQ(machine.console, Calls{"■ SoundBlaster detektálva"});
  std::ifstream in(output, std::ios::binary);
  const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(written.size(), 44100u);  // at least a quarter second of 16-bit stereo
  EXPECT_GT(Peak(OutputSamples(written, 2)), 1000);
}

TEST_F(SdlKit, AnOutputThatWillNotOpenIsNoSoundBlaster) {
  // The disk driver comes up but cannot open its file.
  const DiskAudio audio(directory / "missing" / "output.raw");
  const std::pair<std::vector<std::string>, Calls> cases[] = {
      {{"x"}, {"■ Nincs hangkártya"}},
      // Chosen by option with a value given, it is not probed: its start
      // must find out, before anything plays.
      {{"x", "-s4", "-p220"}, {"Error: Sound Device hardware failure"}},
  };
  for (const auto& [arguments, lines] : cases) {
    SCOPED_TRACE(arguments.back());
    machine.console.clear();
    const int exit_code = Run([&] {
      Start(arguments);
      MusicClose();
    });
    // Finding no card is not fatal: the program goes on silently and the body ends normally (-1).
    // A chosen card that fails to start ends the program with code 0.
    EXPECT_EQ(exit_code, lines.back().starts_with("Error") ? 0 : -1);
    EXPECT_EQ(machine.console, lines);
  }
}

struct HeaderCase {
  const char* name;
  std::string contents;
  std::string error;  // the console line, empty when it plays
  // Compared only when the module plays; the error rows just fill this and `channels` with 0.
  std::uint16_t module_format;
  std::uint16_t channels;
};

// GoogleTest calls this to show the parameter, so a failure names the case instead of dumping a
// whole module.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

// The S3M tag occupies bytes 44 to 47, so filling from 48 keeps the file recognisable as an S3M
// while ruining everything after the tag.
std::string Broken() {
  std::string f = modwriter::SmallS3m({});
  std::fill(f.begin() + 48, f.end(), '\xEE');
  return f;
}

// The second row carries both tags and must go to the S3M player, so that tag takes precedence. A
// MOD tag ends at byte 1083, which makes 1084 bytes the full header and 1083 one too few.
const HeaderCase kHeaderCases[] = {
    {"S3M", modwriter::SmallS3m({.channels = 6}), "", 0, 6},
    {"S3M that carries a MOD tag", modwriter::SmallS3m({.channels = 4}, "M.K."), "", 0, 4},
    {"MOD M.K.", modwriter::SmallMod({.channels = 4}, "M.K."), "", 1, 4},
    {"MOD M!K!", modwriter::SmallMod({.channels = 4}, "M!K!"), "", 1, 4},
    {"MOD 6CHN", modwriter::SmallMod({.channels = 6}, "6CHN"), "", 1, 6},
    {"MOD 8CHN", modwriter::SmallMod({.channels = 8}, "8CHN"), "", 1, 8},
    {"MOD 16CH", modwriter::SmallMod({.channels = 16}, "16CH"), "", 1, 16},
    {"MOD 32CH", modwriter::SmallMod({.channels = 32}, "32CH"), "", 1, 32},
    {"untagged 15-sample MOD", modwriter::SmallMod({}, ""), "Error: Unknown module format", 0, 0},
    {"one byte short of a header", modwriter::SmallS3m({}).substr(0, 1083), "Error: Unexpected end of file", 0, 0},
    {"S3M tag on a broken module", Broken(), "Error: Invalid module file", 0, 0},
};

class HeaderTable : public SdlKit, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTable, PicksThePlayer) {
  const HeaderCase& c = GetParam();
  Write("rix4_2.s3m", c.contents);
  ModuleHandle module = nullptr;
  const int exit_code = Run([&] {
    Start({"x", "-s5"});
    module = MusicPlayModule("rix4_2.s3m(1)", 0);
  });
  if (!c.error.empty()) {
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(machine.console, Calls{c.error});
    return;
  }
  ASSERT_EQ(exit_code, -1) << (machine.console.empty() ? "" : machine.console.back());
  EXPECT_EQ(kit->switches.ModuleFormat, c.module_format);
  EXPECT_EQ(module->channel_count, c.channels);
  // Played by the player the header chose, not by whatever else the file resembles.
  EXPECT_EQ(probe().LoadedFormat(module).find("S3M") != std::string::npos, c.module_format == 0)
      << probe().LoadedFormat(module);
  EXPECT_GT(Peak(Render(0.1), 0, 8820), 1000);
}

INSTANTIATE_TEST_SUITE_P(Modules, HeaderTable, ::testing::ValuesIn(kHeaderCases));

TEST_F(SdlKit, NamesFollowTheEightDotThreeRule) {
  Write("RIX4_1.S3M", modwriter::SmallS3m({}));
  fs::create_directory(directory / "sub");
  std::ofstream(directory / "sub" / "inner.s3m", std::ios::binary) << modwriter::SmallS3m({});
  const std::pair<const char*, const char*> cases[] = {
      {"rix4_1.s3m(1)", nullptr},
      {"Rix4_1.S3mXYZ", nullptr},
      {"sub/inner.s3m", "Error: File does not exist"},
      {"sub\\inner.s3m", "Error: File does not exist"},
      {"../rix4_1.s3m", "Error: File does not exist"},
      {"rix4_12.s3m", "Error: File does not exist"},
  };
  for (const auto& [name, error] : cases) {
    SCOPED_TRACE(name);
    machine.console.clear();
    const int exit_code = Run([&] {
      Start({"x", "-s5"});
      playing = MusicPlayModule(name, 0);
      MusicStopModule(playing);
      MusicClose();
    });
    if (error) {
      EXPECT_EQ(exit_code, 0);
      EXPECT_EQ(machine.console, Calls{error});
    } else {
      EXPECT_EQ(exit_code, -1);
      EXPECT_TRUE(machine.console.empty());
    }
  }
}

// What keeps a tune from being opened is what the reader is told. Each case
// runs in a child: as another user under root (which may read anything),
// with a descriptor limit where one is set.
TEST_F(SdlKit, ATuneThatCannotBeOpenedSaysWhy) {
  struct Case {
    const char* name;
    fs::perms file, folder;
    int spare_descriptors;  // -1: no limit
    const char* line;
  };
  const fs::perms open_to_all = fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write);
  const Case cases[] = {
      {"a tune that may not be read", fs::perms::none, open_to_all, -1, "Error: Access denied"},
      {"a current folder that cannot be searched", open_to_all, fs::perms::none, -1, "Error: Access denied"},
      {"no descriptor left", open_to_all, open_to_all, 0, "Error: Too many open files"},
  };
  Write("rix4_1.s3m", modwriter::SmallS3m({}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(directory / "rix4_1.s3m", c.file);
    fs::permissions(directory, c.folder);
    const std::string said = InChild([&]() -> std::string {
      if (!AsOrdinaryUser()) return "could not become another user";
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      const int code = Run([&] { Start({"x", "-s5"}); });
      if (code != -1 || !machine.console.empty()) return "the silent device did not start";
      if (c.spare_descriptors >= 0) {
        const int lowest_free = dup(0);
        close(lowest_free);
        const rlim_t limit = static_cast<rlim_t>(lowest_free + c.spare_descriptors);
        const rlimit descriptors{limit, limit};
        if (setrlimit(RLIMIT_NOFILE, &descriptors) != 0) return "could not limit the descriptors";
      }
      const int exit_code = Run([&] { MusicPlayModule("rix4_1.s3m(1)", 0); });
      return "exit " + std::to_string(exit_code) + ": " + (machine.console.empty() ? "" : machine.console.back());
    });
    fs::permissions(directory, fs::perms::owner_all);
    EXPECT_EQ(said, std::string("exit 0: ") + c.line);
  }
}

// A directory under the module's name is found like a file, but reading its contents fails, which
// separates this error from a missing file and from a refused one.
TEST_F(SdlKit, FileThatCannotBeReadIsAReadFailure) {
  fs::create_directory(directory / "rix4_1.s3m");
  EXPECT_EQ(Run([&] {
              Start({"x", "-s5"});
              MusicPlayModule("rix4_1.s3m(1)", 0);
            }),
            0);
  EXPECT_EQ(machine.console, Calls{"Error: Unable to read file"});
}

// A directory spelt exactly like the tune is passed over for the plain file
// beside it whose name differs only in case: the tune plays.
TEST_F(SdlKit, APlainFileBesideADirectoryOfTheExactNamePlays) {
  fs::create_directory(directory / "rix4_1.s3m");
  Write("RIX4_1.S3M", modwriter::SmallS3m({.channels = 6}));
  ASSERT_EQ(Run([&] {
              Start({"x", "-s5"});
              playing = MusicPlayModule("rix4_1.s3m(1)", 0);
            }),
            -1);
  EXPECT_TRUE(machine.console.empty()) << machine.console.back();
  EXPECT_EQ(playing->channel_count, 6);
  EXPECT_GT(Peak(Render(0.1)), 1000);
  ASSERT_EQ(Run([&] {
              MusicStopModule(playing);
              MusicClose();
            }),
            -1);
}

// Bytes this process has read so far through any read call, as the kernel
// counts them; nullopt where /proc does not tell.
std::optional<std::uint64_t> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return std::nullopt;
}

// The documented limit is 32 MiB: a module of 32 MiB plays, one byte more is
// refused as out of memory, before any of it is read.
TEST_F(SdlKit, AModuleBeyond32MiBIsRefusedUnread) {
  if (!BytesReadSoFar()) GTEST_SKIP() << "no /proc/self/io to count what is read";
  constexpr std::uint64_t k32MiB = 32 * 1024 * 1024;
  // A real module at the start, made as large as asked by a hole after it.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {k32MiB, nullptr},
      {k32MiB + 1, "Error: Out of conventional memory"},
      {std::uint64_t{1} << 30, "Error: Out of conventional memory"},
  };
  for (const auto& [size, error] : cases) {
    SCOPED_TRACE(size);
    machine.console.clear();
    Write("rix4_1.s3m", modwriter::SmallS3m({}));
    fs::resize_file(directory / "rix4_1.s3m", size);
    const std::uint64_t read_before = *BytesReadSoFar();
    const int exit_code = Run([&] {
      Start({"x", "-s5"});
      playing = MusicPlayModule("rix4_1.s3m(1)", 0);
      MusicStopModule(playing);
      MusicClose();
    });
    const std::uint64_t read = *BytesReadSoFar() - read_before;
    if (error) {
      EXPECT_EQ(exit_code, 0);
      EXPECT_EQ(machine.console, Calls{error});
      // The header, and not the module: refused after a read would be over 32 MiB.
      EXPECT_LT(read, 1024u * 1024u) << "the module was read before it was refused";
    } else {
      EXPECT_EQ(exit_code, -1);
      EXPECT_TRUE(machine.console.empty()) << machine.console.front();
      EXPECT_GE(read, k32MiB) << "the count of bytes read does not see the module";
    }
  }
}

TEST_F(SdlKit, BpmTemposOffPlaysSetSpeedAsTicks) {
  // F21 is 33: a tempo of 33 BPM with BPM tempos on, 33 ticks a row without.
  Write("rix4_1.s3m", modwriter::SmallMod({.channels = 4, .mod_speed_effect = 0x21}, "M.K."));
  auto loops_in = [&](std::vector<std::string> arguments) {
    EXPECT_EQ(Run([&] {
                Start(arguments);
                playing = MusicPlayModule("rix4_1.s3m(1)", 0);
              }),
              -1);
    Render(8.0);
    const int loops = probe().loops();
    EXPECT_EQ(Run([&] {
                MusicStopModule(playing);
                MusicClose();
              }),
              -1);
    return loops;
  };
  // 4 rows: 6 ticks at 33 BPM is 1.82 s, 33 ticks at 50 Hz is 2.64 s.
  EXPECT_EQ(loops_in({"x", "-s5"}), 4);
  EXPECT_EQ(loops_in({"x", "-s5", "-t"}), 3);
}

// Where notes start in stereo output, in sample frames: the first frame
// that sounds after a stretch of silence.
std::vector<long> NoteStarts(const std::vector<int>& stereo) {
  std::vector<long> starts;
  long quiet = 1000;
  for (std::size_t frame = 0; frame * 2 + 1 < stereo.size(); ++frame) {
    const bool sounds = std::max(std::abs(stereo[frame * 2]), std::abs(stereo[frame * 2 + 1])) >= 100;
    if (sounds && quiet >= 200) starts.push_back(static_cast<long>(frame));
    quiet = sounds ? 0 : quiet + 1;
  }
  return starts;
}

// A song of one row, played over and over at speed 3 and 125 BPM: a short
// note on every channel, a speed or tempo command beside the first.
std::string OneRowS3m(char command, std::uint8_t value) {
  modwriter::Song song;
  song.channels = 4;
  song.initial_speed = 3;
  modwriter::Sample tone;
  for (int i = 0; i < 1000; ++i) tone.data.push_back(static_cast<std::int8_t>((i / 16) % 2 ? 100 : -100));
  song.samples = {tone};
  song.patterns = {modwriter::Pattern(4)};
  for (int channel = 0; channel < 4; ++channel) song.patterns[0].at(0, channel) = {.note = 48, .instrument = 1};
  song.patterns[0].at(0, 0).effect = command;
  song.patterns[0].at(0, 0).param = value;
  song.patterns[0].at(0, 1).effect = 'C';
  song.orders = {0};
  const std::vector<std::uint8_t> bytes = modwriter::WriteS3M(song);
  return {bytes.begin(), bytes.end()};
}

// A MOD's set-speed command (Fxx) sets the speed from 1 to 32 and the tempo
// from 33 up; with -t every value sets the speed. S3M keeps its two commands.
// A tick lasts 2.5 s / BPM, 20 ms at 125 BPM and with -t alike.
TEST_F(SdlKit, SetSpeedCommandsGiveTheirRowLength) {
  struct Case {
    const char* what;
    std::string module;
    bool bpm_tempos_off;
    double row_seconds;
  };
  auto mod = [](int command) {
    return modwriter::SmallMod({.channels = 4, .rows = 1, .mod_speed_effect = command}, "M.K.");
  };
  const Case cases[] = {
      {"MOD F1F: speed 31", mod(0x1F), false, 31 * 0.02},
      {"MOD F20: speed 32", mod(0x20), false, 32 * 0.02},
      {"MOD F21: 33 BPM", mod(0x21), false, 6 * 2.5 / 33},  // a MOD starts at speed 6
      {"MOD F20 with -t: speed 32", mod(0x20), true, 32 * 0.02},
      {"MOD F21 with -t: speed 33", mod(0x21), true, 33 * 0.02},
      {"S3M T20: 32 BPM", OneRowS3m('T', 0x20), false, 3 * 2.5 / 32},
      {"S3M A20: speed 32", OneRowS3m('A', 0x20), false, 32 * 0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("rix4_1.s3m", c.module);
    std::vector<std::string> arguments = {"x", "-s5"};
    if (c.bpm_tempos_off) arguments.push_back("-t");
    ASSERT_EQ(Run([&] {
                Start(arguments);
                playing = MusicPlayModule("rix4_1.s3m(1)", 0);
              }),
              -1);
    const std::vector<long> starts = NoteStarts(Render(4 * c.row_seconds + 0.1));
    ASSERT_EQ(starts.size(), 5u);
    EXPECT_LT(starts[0], 10) << "the first row starts at once";
    for (std::size_t i = 1; i < starts.size(); ++i)
      EXPECT_NEAR((starts[i] - starts[i - 1]) / 44100.0, c.row_seconds, 0.001) << "row " << i;
    ASSERT_EQ(Run([&] {
                MusicStopModule(playing);
                MusicClose();
              }),
              -1);
  }
}

TEST_F(SdlKit, OutputFormatFollowsTheRequest) {
  Write("rix4_1.s3m", modwriter::SmallS3m({}));
  struct Case {
    std::vector<std::string> arguments;
    int rate, channels, bytes;
  };
  const Case cases[] = {
      {{"x", "-s5"}, 44100, 2, 2},
      {{"x", "-s5", "-m0"}, 4000, 2, 2},
      {{"x", "-s5", "-m3000"}, 4000, 2, 2},
      {{"x", "-s5", "-m60000"}, 49170, 2, 2},
      {{"x", "-s5", "-m22050", "-o8m"}, 22050, 1, 1},
      {{"x", "-s5", "-o1s"}, 44100, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    ASSERT_EQ(Run([&] {
                Start(c.arguments);
                playing = MusicPlayModule("rix4_1.s3m(1)", 0);
              }),
              -1);
    EXPECT_EQ(probe().rate_hz(), c.rate);
    EXPECT_EQ(probe().output_channels(), c.channels);
    EXPECT_EQ(probe().bytes_per_sample(), c.bytes);
    EXPECT_GT(Peak(Render(0.1), 0, static_cast<std::size_t>(c.rate / 10 * c.channels)), 10);
    ASSERT_EQ(Run([&] {
                MusicStopModule(playing);
                MusicClose();
              }),
              -1);
  }
}

// With no value given the card is probed, and the probe reports that it found nothing. A port or
// interrupt on the command line skips the probe, so the failure shows up when the card is started.
// Either way MusicStart does not return.
TEST_F(SdlKit, CardsThisSystemLacks) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"x", "-s1"}, "Error: Unable to detect Sound Device values"},
      {{"x", "-s2", "-p220"}, "Error: Sound Device hardware failure"},
      {{"x", "-s3", "-i5"}, "Error: Sound Device hardware failure"},
  };
  for (const auto& [arguments, line] : cases) {
    machine.console.clear();
    EXPECT_EQ(Run([&] { Start(arguments); }), 0);
    EXPECT_EQ(machine.console, Calls{line});
  }
}

// Base and extension are cut separately, so "averylongname.module" becomes "averylon.mod". A final
// dot is dropped, and a name may have an empty base, as ".hidden" shows. Empty names, ".." and
// anything with either kind of slash give no name at all.
TEST(DosFileName, CutsAndRefusesPaths) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"rix4_1.s3m(1)", "rix4_1.s3m"},
      {"averylongname.module", "averylon.mod"},
      {"noext", "noext"},
      {"trailing.", "trailing"},
      {"a.b.c", "a.b.c"},
      {"", std::nullopt},
      {".hidden", ".hid"},
      {"dir/file.s3m", std::nullopt},
      {"dir\\file.s3m", std::nullopt},
      {"..", std::nullopt},
  };
  for (const auto& [name, cut] : cases) EXPECT_EQ(platform::DosFileName(name), cut) << name;
}

TEST(DosFileName, MatchesWithoutCaseAndChoosesDeterministically) {
  using platform::DosFileNameMatches;
  using Names = std::vector<std::string>;
  EXPECT_EQ(DosFileNameMatches("rix4_1.s3m(1)", {"other.s3m", "RIX4_1.S3M"}), Names{"RIX4_1.S3M"});
  EXPECT_EQ(DosFileNameMatches("rix4_1.s3m(1)", {"Rix4_1.s3m", "RIX4_1.S3M"}), (Names{"RIX4_1.S3M", "Rix4_1.s3m"}));
  EXPECT_EQ(DosFileNameMatches("rix4_1.s3m(1)", {"RIX4_1.S3M", "rix4_1.s3m", "Rix4_1.s3m"}),
            (Names{"rix4_1.s3m", "RIX4_1.S3M", "Rix4_1.s3m"}));
  EXPECT_EQ(DosFileNameMatches("rix4_1.s3m(1)", {"rix4_1.s3m.bak", "rix4_1"}), Names{});
}

}  // namespace
