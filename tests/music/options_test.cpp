// Sound options from PULVO and the command line.

#include <optional>

#include "tests/support/music_fixture.h"

namespace {

struct Settings {
  std::int16_t device = -1;
  std::uint16_t port = 0xFFFF;
  std::uint8_t irq = 255;
  std::uint8_t dma = 255;
  std::uint16_t rate = 44100;
  std::uint16_t mode = 0;
  bool ems_disabled = false;
  std::uint16_t bpm_tempos = 1;
  std::uint16_t surround = 0;
  friend bool operator==(const Settings&, const Settings&) = default;
};

void PrintTo(const Settings& s, std::ostream* os) {
  *os << "device " << s.device << " port " << std::hex << s.port << std::dec << " irq " << int{s.irq} << " dma "
      << int{s.dma} << " rate " << s.rate << " mode " << s.mode << " ems_disabled " << s.ems_disabled << " bpm "
      << s.bpm_tempos << " surround " << s.surround;
}

struct OptionCase {
  const char* name;
  std::optional<std::string> pulvo;
  std::vector<std::string> arguments;  // after the program name
  std::string error;                   // the console line, empty when none
  Settings settings;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

const OptionCase kCases[] = {
    {"first argument is never read", {}, {"-s4"}, "", {}},
    {"second argument is read", {}, {"x", "-s4"}, "", {.device = 3}},
    {"slash starts an option too", {}, {"x", "/s2"}, "", {.device = 1}},
    {"word after options ends the program", {}, {"x", "-s4", "y"}, "Error: Invalid command line option", {.device = 3}},
    {"command line wins over PULVO", "-s4 -p220", {"x", "-s1"}, "", {.device = 0, .port = 0x220}},
    {"unfinished option in PULVO is dropped", "-s4-p220", {}, "", {.port = 0x220}},
    {"junk before the first option is ignored", "junk -s4", {}, "", {.device = 3}},
    {"spaces around PULVO options do no harm", "   -s2    -i7   ", {}, "", {.device = 1, .irq = 7}},
    {"a tab belongs to the option", "-m8000\t", {}, "", {.rate = 0}},
    {"dash at the end of PULVO", "-s4 -", {}, "Error: Unknown option character", {.device = 3}},
    {"PULVO is cut to 255 characters",
     std::string(250, ' ') + "-s3 -s1",
     {},
     "Error: Unknown option character",
     {.device = 2}},
    {"upper-case letter", {}, {"x", "-S1"}, "Error: Unknown option character", {}},
    {"lone dash", {}, {"x", "-"}, "Error: Unknown option character", {}},
    {"unknown letter", {}, {"x", "-q"}, "Error: Unknown option character", {}},
    {"device 0", {}, {"x", "-s0"}, "Error: Illegal Sound Device", {}},
    {"device 6", {}, {"x", "-s6"}, "Error: Illegal Sound Device", {}},
    {"device not a number", {}, {"x", "-sx"}, "Error: Illegal Sound Device", {}},
    {"silent device", {}, {"x", "-s5"}, "", {.device = 4}},
    {"output mode with a bad letter", {}, {"x", "-o16"}, "Error: Invalid output mode character", {.mode = 8}},
    {"16-bit output", {}, {"x", "-o1"}, "", {.mode = 8}},
    {"last of a pair wins", {}, {"x", "-oms"}, "", {.mode = 2}},
    {"8-bit stereo", {}, {"x", "-o8s"}, "", {.mode = 6}},
    {"empty output mode", {}, {"x", "-o"}, "", {.mode = 0}},
    {"port without a value", {}, {"x", "-p"}, "", {.port = 0}},
    {"port FFFF is no port", {}, {"x", "-pFFFF"}, "", {.port = 0xFFFF}},
    {"port in lower case", {}, {"x", "-p2a0"}, "", {.port = 0x2A0}},
    {"port in upper case", {}, {"x", "-p2A0"}, "", {.port = 0x2A0}},
    {"port keeps its last four digits", {}, {"x", "-p12220"}, "", {.port = 0x2220}},
    {"irq without a value", {}, {"x", "-i"}, "", {.irq = 0}},
    {"irq not a number", {}, {"x", "-ix"}, "", {.irq = 0}},
    {"irq 255 is no irq", {}, {"x", "-i255"}, "", {.irq = 255}},
    {"irq keeps its low 8 bits", {}, {"x", "-i263"}, "", {.irq = 7}},
    {"dma", {}, {"x", "-d3"}, "", {.dma = 3}},
    {"decimal rate", {}, {"x", "-m22050"}, "", {.rate = 22050}},
    {"hexadecimal rate", {}, {"x", "-m$AC44"}, "", {.rate = 44100}},
    {"rate keeps its low 16 bits", {}, {"x", "-m70000"}, "", {.rate = 4464}},
    {"e ignores its value", {}, {"x", "-efoo"}, "", {.ems_disabled = true}},
    {"t turns BPM tempos off", {}, {"x", "-t"}, "", {.bpm_tempos = 0}},
    {"u turns surround on", {}, {"x", "-u"}, "", {.surround = 1}},
    {"v changes nothing", {}, {"x", "-v"}, "", {}},
};

class OptionTable : public MusicTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTable, SettingsAndConsole) {
  const OptionCase& c = GetParam();
  if (c.pulvo) machine.environment["PULVO"] = *c.pulvo;
  Arguments(c.arguments);
  const int exit_code = Run([&] { MusicReadSettings(); });

  if (c.error.empty()) {
    EXPECT_EQ(exit_code, -1);
    EXPECT_TRUE(machine.console.empty());
  } else {
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(machine.console, std::vector<std::string>{c.error});
  }
  const music::Settings& read = music::front_end.settings;
  const Settings got{read.DeviceNumber,    read.Port,       read.Irq,         read.Dma,
                     read.MixingRate,      read.OutputMode, read.EmsDisabled, kit.switches.BpmTempos,
                     kit.switches.Surround};
  EXPECT_EQ(got, c.settings);
  // Options never touch the kit beyond its switches.
  EXPECT_TRUE(kit.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Options, OptionTable, ::testing::ValuesIn(kCases));

TEST_F(MusicTest, EachStartReadsTheOptionsAfresh) {
  Arguments({"x", "-t"});
  ASSERT_EQ(Run([&] {
              MusicSetDefaults();
              MusicParseOptions(2, 1);
            }),
            -1);
  ASSERT_EQ(kit.switches.BpmTempos, 0);
  Arguments({"x"});
  ASSERT_EQ(Run([&] {
              MusicSetDefaults();
              MusicParseOptions(2, 0);
            }),
            -1);
  EXPECT_EQ(kit.switches.BpmTempos, 1);
}

TEST(ParseDecimal, AcceptsOnlyAWholeNumber) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"", 0},
      {"  42", 42},
      {"+7", 7},
      {"-7", -7},
      {"$ff", 255},
      {"-$10", -16},
      {"12a", 0},
      {"4 ", 0},
      {"$", 0},
      {"-", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", -2147483647 - 1},
      {"$FFFFFFFF", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(music::ParseDecimal(text), value) << '"' << text << '"';
}

}  // namespace
