// Sound settings and the options that change them: defaults, the PULVO
// environment variable and the command line.

#include <algorithm>
#include <limits>
#include <string>

#include "music/private/state.h"
#include "platform/process.h"

namespace music {

namespace {

constexpr std::size_t kMaxText = 255;

int HexWorth(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void ApplyOutputModeLetters(std::string_view letters) {
  using namespace platform::output_mode;
  std::uint16_t& mode = front_end.settings.OutputMode;
  for (char c : letters) {
    switch (c) {
      case '8': mode = static_cast<std::uint16_t>((mode | k8Bit) & ~k16Bit); break;
      case '1': mode = static_cast<std::uint16_t>((mode | k16Bit) & ~k8Bit); break;
      case 'm': mode = static_cast<std::uint16_t>((mode | kMono) & ~kStereo); break;
      case 's': mode = static_cast<std::uint16_t>((mode | kStereo) & ~kMono); break;
      default: MusicError("Invalid output mode character");
    }
  }
}

}  // namespace

// A character outside 0-9, A-F counts as a zero digit; no error is raised,
// since values of option p are never rejected.
std::uint16_t ParseHex(std::string_view text) {
  std::uint16_t total = 0;
  std::uint16_t place = 1;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    const int worth = HexWorth(*it);
    total = static_cast<std::uint16_t>(total + (worth < 0 ? 0 : worth) * place);
    place = static_cast<std::uint16_t>(place * 16);
  }
  return total;
}

std::int32_t ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return 0;
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int worth = HexWorth(text[i]);
    if (worth < 0 || worth >= base) return 0;
    value = value * base + worth;
    if (value > limit) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

void MusicParseOption(std::string_view option) {
  if (option.empty()) MusicError("Unknown option character");
  const std::string_view value = option.substr(1);
  platform::KitSwitches& kit = platform::CurrentSoundKit().switches;
  Settings& settings = front_end.settings;
  switch (option[0]) {
    case 's': {
      const std::int32_t number = ParseDecimal(value);
      if (number < 1 || number > platform::kSoundDeviceCount) MusicError("Illegal Sound Device");
      settings.DeviceNumber = static_cast<std::int16_t>(number - 1);
      break;
    }
    case 'p': settings.Port = ParseHex(value); break;
    case 'i': settings.Irq = static_cast<std::uint8_t>(ParseDecimal(value)); break;
    case 'd': settings.Dma = static_cast<std::uint8_t>(ParseDecimal(value)); break;
    case 'm': settings.MixingRate = static_cast<std::uint16_t>(ParseDecimal(value)); break;
    case 'e': settings.EmsDisabled = true; break;
    case 't': kit.BpmTempos = 0; break;
    case 'u': kit.Surround = 1; break;
    case 'o': ApplyOutputModeLetters(value); break;
    case 'v': break;
    default: MusicError("Unknown option character");
  }
}

}  // namespace music

using namespace music;

// Called only while the sound system is shut down, so MusicClose has given
// the name buffer back already and the fresh run-time state only forgets it.
void MusicSetDefaults() {
  front_end.settings = Settings{};
  platform::KitSwitches& kit = platform::CurrentSoundKit().switches;
  kit.BpmTempos = 1;
  kit.PanningOn = 1;
  kit.Surround = 0;
  front_end.run = RunTimeState{};
}

// Options in the variable are separated by spaces; text that does not
// follow a "-" or "/" is ignored, and a new "-" or "/" drops an option that
// has not been finished by a space.
void MusicParseEnvironment() {
  std::string value = GetEnvironment("PULVO").value_or(std::string());
  if (value.size() > kMaxText) value.resize(kMaxText);
  if (value.empty()) return;

  std::string pending;
  std::size_t i = 0;
  for (;;) {
    if (i >= value.size()) {
      if (!pending.empty()) MusicParseOption(pending);
      return;
    }
    const char c = value[i];
    if (c == ' ') {
      if (!pending.empty()) {
        MusicParseOption(pending);
        pending.clear();
      }
      ++i;
    } else if ((c == '-' || c == '/') && i + 1 == value.size()) {
      MusicParseOption("");
      return;
    } else if (c == '-' || c == '/') {
      pending.assign(1, value[i + 1]);
      i += 2;
    } else {
      if (!pending.empty()) pending += c;
      ++i;
    }
  }
}

void MusicParseOptions(std::int16_t first, std::int16_t count) {
  if (count <= 0) return;
  for (int k = first; k <= first + count - 1; ++k) {
    std::string argument = ParamStr(k);
    if (argument.size() > kMaxText) argument.resize(kMaxText);
    if (argument.empty() || (argument[0] != '-' && argument[0] != '/')) MusicError("Invalid command line option");
    MusicParseOption(std::string_view(argument).substr(1));
  }
}

// Arguments are numbered in 16 bits, as the original numbered them (its
// 127-character command line held some 60 at most). One numbered past 32767
// cannot be read, and is refused as a bad argument rather than passed over:
// 40,000 words end the program as one word does.
void MusicReadSettings() {
  MusicSetDefaults();
  MusicParseEnvironment();
  constexpr int kLastNumbered = std::numeric_limits<std::int16_t>::max();
  const int count = ParamCount();
  MusicParseOptions(2, static_cast<std::int16_t>(std::min(count, kLastNumbered) - 1));
  if (count > kLastNumbered) MusicError("Invalid command line option");
}

void MusicStart() {
  MusicReadSettings();
  MusicInit();
}
