#include "module_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/mod_tags.h"

namespace modwriter {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put8(Bytes& out, unsigned value) { out.push_back(static_cast<std::uint8_t>(value)); }
void PutLE16(Bytes& out, unsigned value) {
  Put8(out, value & 0xFF);
  Put8(out, (value >> 8) & 0xFF);
}
void PutLE32(Bytes& out, std::uint32_t value) {
  PutLE16(out, value & 0xFFFF);
  PutLE16(out, value >> 16);
}
void PutBE16(Bytes& out, unsigned value) {
  Put8(out, (value >> 8) & 0xFF);
  Put8(out, value & 0xFF);
}
// Overwrites a slot that was laid down earlier instead of appending. The bounds-checked access
// throws if the slot was never reserved.
void SetLE16(Bytes& out, std::size_t at, unsigned value) {
  out.at(at) = static_cast<std::uint8_t>(value & 0xFF);
  out.at(at + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
// A fixed-size text field, zero-padded; longer text is cut.
void PutText(Bytes& out, std::string_view text, std::size_t size) {
  // A text that fills the field leaves no room for a closing zero.
  for (std::size_t i = 0; i < size; ++i) Put8(out, i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
}
// S3M pointers count units of 16 bytes, so a block can be pointed at only from a multiple of 16.
// An output of 35 bytes grows to 48, unit 3.
void AlignTo16(Bytes& out) {
  while (out.size() % 16 != 0) Put8(out, 0);
}

// Does not return: the code after a failed test counts on the condition being ruled out.
void Fail(const std::string& what) { throw FormatError(what); }

// Establishes what both writers then take for granted when they index patterns, cells and samples.
// Limits that belong to one format are left to that format's writer.
void CheckSong(const Song& song) {
  if (song.channels < 1 || song.channels > kMaxChannels) Fail("channel count must be 1..32");
  if (song.orders.empty()) Fail("the order list is empty");
  if (song.patterns.empty()) Fail("the song has no patterns");
  if (!song.panning.empty() && song.panning.size() != static_cast<std::size_t>(song.channels))
    Fail("panning must name every channel");
  for (auto pan : song.panning)
    if (pan > 15) Fail("panning runs 0..15");
  for (auto order : song.orders)
    if (order >= song.patterns.size()) Fail("an order names a missing pattern");
  for (const auto& pattern : song.patterns) {
    // The fields of a pattern are open to change, so both the width and the cell count are
    // compared. Pattern::at multiplies by the pattern's own width, and both writers walk a full 64
    // rows.
    if (pattern.channels != song.channels ||
        pattern.cells.size() != static_cast<std::size_t>(kRowsPerPattern * song.channels))
      Fail("a pattern's channel count differs from the song's");
    for (const auto& cell : pattern.cells) {
      // Note 119 is the highest, octave 9 and semitone 11. The two markers, 254 and 255, lie above
      // the limit and so are let through by name.
      if (cell.note != kNoNote && cell.note != kNoteCut && cell.note >= 120) Fail("note beyond octave 9");
      // Instruments count from 1, so a number equal to the sample count is still valid, and 0
      // means none.
      if (cell.instrument > song.samples.size()) Fail("a cell names a missing instrument");
      if (cell.volume != kNoVolume && cell.volume > 64) Fail("volume runs 0..64");
      if (cell.effect != 0 && (cell.effect < 'A' || cell.effect > 'Z')) Fail("effects are letters A..Z");
    }
  }
  for (const auto& sample : song.samples) {
    if (sample.volume > 64) Fail("sample volume runs 0..64");
    // The end is exclusive and may equal the data size. Start below end keeps the loop lengths
    // computed later from wrapping around, and it means an empty sample cannot loop.
    if (sample.loop && (sample.loop_start >= sample.loop_end || sample.loop_end > sample.data.size()))
      Fail("sample loop lies outside the sample: " + sample.name);
    // Players read the C2 speed as 16 bits, whatever the field's width.
    if (sample.c2_speed == 0 || sample.c2_speed > 0xFFFF) Fail("C2 speed runs 1..65535 Hz: " + sample.name);
  }
}

// Gives 0 (left) to 15 (right). Without stored panning, even channels sit at 3 and odd ones at 12.
// With it, the channel must be one of the song's, since the lookup is unchecked.
std::uint8_t Pan(const Song& song, int channel) {
  if (!song.panning.empty()) return song.panning[static_cast<std::size_t>(channel)];
  return channel % 2 == 0 ? 3 : 12;
}

// Packs each row as entries for its filled cells, closed by a zero byte. An empty pattern takes 66
// bytes: two for the length and 64 row ends. The fullest, 32 channels of six bytes, takes 12354,
// which fits the 16-bit length.
Bytes PackS3MPattern(const Pattern& pattern) {
  Bytes out{0, 0};  // packed length, filled in below
  for (int row = 0; row < kRowsPerPattern; ++row) {
    for (int channel = 0; channel < pattern.channels; ++channel) {
      const Cell& cell = pattern.at(row, channel);
      // Note and instrument share one flag and are stored as a pair, so an instrument alone still
      // brings a note byte, set to 255 for no note.
      const bool has_note = cell.note != kNoNote || cell.instrument != 0;
      const bool has_volume = cell.volume != kNoVolume;
      const bool has_effect = cell.effect != 0;
      if (!has_note && !has_volume && !has_effect) continue;
      // The low five bits hold the channel and the high three tell which fields follow. Cells
      // without a field were skipped above, so this byte is never zero and cannot be taken for the
      // end of a row, even on channel 0.
      Put8(out, static_cast<unsigned>(channel) | (has_note ? 0x20u : 0u) | (has_volume ? 0x40u : 0u) |
                    (has_effect ? 0x80u : 0u));
      if (has_note) {
        // Octave goes in the high nibble and semitone in the low one: note 61 is 5 * 12 + 1 and
        // becomes 0x51.
        unsigned note = 255;
        if (cell.note == kNoteCut) note = 254;
        else if (cell.note != kNoNote) note = static_cast<unsigned>((cell.note / 12) << 4 | (cell.note % 12));
        Put8(out, note);
        Put8(out, cell.instrument);
      }
      if (has_volume) Put8(out, cell.volume);
      if (has_effect) {
        Put8(out, static_cast<unsigned>(cell.effect - 'A' + 1));
        Put8(out, cell.param);
      }
    }
    Put8(out, 0);
  }
  // The stored length counts its own two bytes.
  SetLE16(out, 0, static_cast<unsigned>(out.size()));
  return out;
}

}  // namespace

// Lays the file out as a 96-byte header, orders, pointer tables, panning, instrument headers,
// patterns and sample data. Throws FormatError when the song breaks a limit.
std::vector<std::uint8_t> WriteS3M(const Song& song) {
  CheckSong(song);
  if (song.orders.size() > 254) Fail("S3M holds at most 254 orders");
  if (song.samples.size() > 99) Fail("S3M holds at most 99 instruments");
  // CheckSong ties orders to existing patterns, so with this limit an order stays below 200 and
  // cannot be confused with the 255 end mark.
  if (song.patterns.size() > 200) Fail("S3M holds at most 200 patterns");
  if (song.initial_tempo < 32) Fail("tempo must be at least 32");

  // Scream Tracker wants an even order count; 255 marks the end of the song.
  Bytes orders(song.orders.begin(), song.orders.end());
  orders.push_back(255);
  // Four orders and the mark make five bytes, so a second 255 brings them to six; three orders
  // need just the one mark.
  if (orders.size() % 2 != 0) orders.push_back(255);

  Bytes out;
  PutText(out, song.title, 28);
  Put8(out, 0x1A);
  Put8(out, 16);  // type: S3M module
  PutLE16(out, 0);
  PutLE16(out, static_cast<unsigned>(orders.size()));
  PutLE16(out, static_cast<unsigned>(song.samples.size()));
  PutLE16(out, static_cast<unsigned>(song.patterns.size()));
  PutLE16(out, 0);       // flags
  PutLE16(out, 0x1320);  // made with Scream Tracker 3.20
  PutLE16(out, 2);       // unsigned samples
  out.insert(out.end(), {'S', 'C', 'R', 'M'});
  Put8(out, song.global_volume);
  Put8(out, song.initial_speed);
  Put8(out, song.initial_tempo);
  // The top bit selects stereo, and the volume below it is clamped to its range rather than
  // refused.
  Put8(out, 0x80u | std::clamp<unsigned>(song.master_volume, 16, 127));  // stereo
  Put8(out, 0);                                                          // no click removal
  Put8(out, 252);                                                        // the panning table follows the pointers
  for (int i = 0; i < 8; ++i) Put8(out, 0);
  PutLE16(out, 0);  // no special data

  // Channel settings: left channels L1..L8, right channels R1..R8, 255 unused.
  int lefts = 0;
  int rights = 0;
  for (int channel = 0; channel < 32; ++channel) {
    if (channel >= song.channels) {
      Put8(out, 255);
    } else if (Pan(song, channel) < 8) {
      // The sides are numbered separately and wrap after eight: a ninth left channel gets L1
      // again. Pan values below 8 count as left.
      Put8(out, static_cast<unsigned>(lefts++ % 8));
    } else {
      Put8(out, static_cast<unsigned>(8 + rights++ % 8));
    }
  }
  out.insert(out.end(), orders.begin(), orders.end());

  // Offsets are kept rather than pointers or iterators, because the vector may move its bytes as
  // it grows.
  const std::size_t instrument_pointers = out.size();
  for (std::size_t i = 0; i < song.samples.size(); ++i) PutLE16(out, 0);
  const std::size_t pattern_pointers = out.size();
  for (std::size_t i = 0; i < song.patterns.size(); ++i) PutLE16(out, 0);
  // Bit 0x20 marks the pan value as present, so pan 12 is stored as 0x2C. Channels beyond the
  // song's get zero.
  for (int channel = 0; channel < 32; ++channel) Put8(out, channel < song.channels ? 0x20u | Pan(song, channel) : 0u);

  // Instrument headers; their sample pointers are filled in once the data is placed.
  std::vector<std::size_t> memseg_at;
  for (std::size_t i = 0; i < song.samples.size(); ++i) {
    const Sample& sample = song.samples[i];
    AlignTo16(out);
    SetLE16(out, instrument_pointers + 2 * i, static_cast<unsigned>(out.size() / 16));
    Put8(out, 1);  // a sampled instrument
    PutText(out, "", 12);
    // The three-byte sample pointer starts here, its high byte first and then the low 16 bits in
    // little-endian order. The spot is noted because the sample data comes after the patterns,
    // whose packed size is not known yet.
    memseg_at.push_back(out.size());
    Put8(out, 0);
    PutLE16(out, 0);
    PutLE32(out, static_cast<std::uint32_t>(sample.data.size()));
    // Bounds of an unlooped sample went unchecked in CheckSong, so zeros are written in their
    // place.
    PutLE32(out, sample.loop ? sample.loop_start : 0);
    PutLE32(out, sample.loop ? sample.loop_end : 0);
    Put8(out, sample.volume);
    Put8(out, 0);
    Put8(out, 0);  // not packed
    Put8(out, sample.loop ? 1 : 0);
    PutLE32(out, sample.c2_speed);
    for (int k = 0; k < 12; ++k) Put8(out, 0);
    PutText(out, sample.name, 28);
    out.insert(out.end(), {'S', 'C', 'R', 'S'});
  }

  for (std::size_t i = 0; i < song.patterns.size(); ++i) {
    AlignTo16(out);
    SetLE16(out, pattern_pointers + 2 * i, static_cast<unsigned>(out.size() / 16));
    const Bytes packed = PackS3MPattern(song.patterns[i]);
    out.insert(out.end(), packed.begin(), packed.end());
  }

  // Only the start of a sample is held to the limit; the data of the last one may run past it.
  for (std::size_t i = 0; i < song.samples.size(); ++i) {
    AlignTo16(out);
    const std::size_t para = out.size() / 16;
    // Some players read only the low 16 bits of the pointer: stay within the first megabyte.
    if (para > 0xFFFF) Fail("S3M sample data must start within the first megabyte");
    out.at(memseg_at[i]) = static_cast<std::uint8_t>(para >> 16);
    SetLE16(out, memseg_at[i] + 1, static_cast<unsigned>(para & 0xFFFF));
    // Flipping the top bit turns signed samples into the unsigned ones the header announces: -128
    // becomes 0, 0 becomes 128 and 127 becomes 255.
    for (auto value : song.samples[i].data) Put8(out, static_cast<std::uint8_t>(value) ^ 0x80u);
  }
  AlignTo16(out);
  return out;
}

namespace {

constexpr int kMaxModChannels = 32;  // as the trackers that wrote "xxCH" went

// ProTracker periods for C-2..B-6 in our note numbers (C-4 = period 428).
constexpr int kFirstModNote = 24;
// One row per octave, indexed by note - kFirstModNote: C-4 is note 48, index 24, the first entry
// of the third row. A higher note has a smaller period.
constexpr std::array<std::uint16_t, 60> kPeriods = {
    1712, 1616, 1525, 1440, 1357, 1281, 1209, 1141, 1077, 1017, 961, 907,  //
    856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480, 453,  //
    428,  404,  381,  360,  340,  320,  302,  285,  269,  254,  240, 226,  //
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120, 113,  //
    107,  101,  95,   90,   85,   80,   76,   71,   67,   64,   60,  57};

// The effect half of a MOD cell: a command nibble and a parameter byte. The default, both zero, is
// what a cell without an effect writes.
struct ModEffect {
  unsigned command = 0;
  unsigned param = 0;
};

// Command E keeps its subcommand in the high nibble of the parameter: sub 0xA with value 3 gives E
// and 0xA3.
ModEffect ExtendedMod(unsigned sub, unsigned value) { return {0xE, sub << 4 | (value & 0xF)}; }

// Maps an effect to one that means the same in MOD and throws where none is known, so a tune is
// not quietly changed. Cases that leave the switch by break reach the shared failure below it.
ModEffect TranslateEffect(char effect, unsigned param) {
  const unsigned hi = param >> 4;
  const unsigned lo = param & 0xF;
  switch (effect) {
    // Speed and tempo share MOD command F, which tells them apart by the value: below 32 is speed,
    // from 32 up is tempo. Hence the two ranges, which must not overlap.
    case 'A':
      if (param == 0 || param >= 32) Fail("speed for MOD must be 1..31");
      return {0xF, param};
    case 'T':
      if (param < 32) Fail("tempo for MOD must be 32..255");
      return {0xF, param};
    case 'B': return {0xB, param};
    case 'C': return {0xD, param};
    case 'D':
      // A nibble of F beside a nonzero one means a fine slide: D3F becomes EA3, up, and DF3
      // becomes EB3, down. DFF meets both tests and goes up because this one runs first. D0F and
      // DF0 stay ordinary slides by 15.
      if (lo == 0xF && hi != 0) return ExtendedMod(0xA, hi);
      if (hi == 0xF && lo != 0) return ExtendedMod(0xB, lo);
      if (hi != 0 && lo != 0) Fail("volume slide up and down at once");
      return {0xA, param};
    case 'E':
      if (hi == 0xF) return ExtendedMod(0x2, lo);
      if (hi == 0xE) Fail("extra fine slides have no MOD form");
      return {0x2, param};
    case 'F':
      if (hi == 0xF) return ExtendedMod(0x1, lo);
      if (hi == 0xE) Fail("extra fine slides have no MOD form");
      return {0x1, param};
    case 'G': return {0x3, param};
    case 'H': return {0x4, param};
    case 'J': return {0x0, param};
    case 'K': return {0x6, param};
    case 'L': return {0x5, param};
    case 'O': return {0x9, param};
    // E9x has room for one nibble, so the low one, the interval, is kept: Q03 becomes E93.
    case 'Q': return ExtendedMod(0x9, lo);
    case 'R': return {0x7, param};
    case 'X': return {0x8, param};
    case 'S':
      // The subcommands exist in both formats under different numbers, so most are renumbered: SB2
      // becomes E62.
      switch (hi) {
        case 0x1: return ExtendedMod(0x3, lo);
        case 0x2: return ExtendedMod(0x5, lo);
        case 0x3: return ExtendedMod(0x4, lo);
        case 0x4: return ExtendedMod(0x7, lo);
        case 0x8: return ExtendedMod(0x8, lo);
        case 0xB: return ExtendedMod(0x6, lo);
        case 0xC: return ExtendedMod(0xC, lo);
        case 0xD: return ExtendedMod(0xD, lo);
        case 0xE: return ExtendedMod(0xE, lo);
        default: break;
      }
      break;
    default: break;
  }
  Fail(std::string("effect ") + effect + " has no MOD form");
  return {};
}

// An octave is 12 semitones of 8 steps, hence 96 per doubling: 8363 Hz gives 0, and 8424 Hz gives
// 1. CheckSong has ruled out zero, which has no logarithm.
int Finetune(std::uint32_t c2_speed) {
  // Eighths of a semitone away from 8363 Hz.
  const double eighths = std::round(96.0 * std::log2(static_cast<double>(c2_speed) / 8363.0));
  if (eighths < -8 || eighths > 7) Fail("C2 speed beyond the MOD finetune range");
  return static_cast<int>(eighths);
}

}  // namespace

std::vector<std::uint8_t> WriteMod(const Song& song, std::string_view tag) {
  CheckSong(song);
  const bool old_form = tag.empty();
  // Only a tag the magazine plays, and one that names a count a MOD holds.
  const int channels = old_form ? 4 : platform::IsModTag(tag) ? platform::ModTagChannels(tag).value_or(0) : 0;
  if (channels < 1 || channels > kMaxModChannels) Fail("not a MOD tag the magazine plays: " + std::string(tag));
  if (song.channels > channels) Fail("the song has more channels than the tag allows");
  const std::size_t sample_slots = old_form ? 15 : 31;
  if (song.samples.size() > sample_slots) Fail("too many samples for this MOD form");
  if (song.orders.size() > 128) Fail("MOD holds at most 128 orders");
  // Loaders count the patterns from the highest order, so only those are written.
  const unsigned pattern_count = *std::max_element(song.orders.begin(), song.orders.end()) + 1u;
  const bool wide = !(old_form || tag == "M.K." || tag == "FLT4");
  if (old_form)
    for (const auto& sample : song.samples)
      if (sample.loop && sample.loop_start > 0xFFFF) Fail("loop start too far for Soundtracker: " + sample.name);
  if (pattern_count > (wide ? 128u : 64u)) Fail("too many patterns for this MOD tag");

  Bytes out;
  PutText(out, song.title, 20);
  for (std::size_t i = 0; i < sample_slots; ++i) {
    if (i >= song.samples.size()) {
      PutText(out, "", 22);
      PutBE16(out, 0);
      Put8(out, 0);
      Put8(out, 0);
      PutBE16(out, 0);
      PutBE16(out, 1);
      continue;
    }
    const Sample& sample = song.samples[i];
    const std::size_t words = (sample.data.size() + 1) / 2;
    if (words > 0xFFFF) Fail("sample too long for MOD: " + sample.name);
    PutText(out, sample.name, 22);
    PutBE16(out, static_cast<unsigned>(words));
    Put8(out, static_cast<unsigned>(Finetune(sample.c2_speed)) & 0xF);
    Put8(out, sample.volume);
    if (sample.loop && old_form) {
      // Soundtracker counted the loop start in bytes and played a looped sample from there.
      const unsigned length = std::max<unsigned>(1, (sample.loop_end - sample.loop_start + 1) / 2);
      PutBE16(out, sample.loop_start);
      PutBE16(out, length);
    } else if (sample.loop) {
      const unsigned start = sample.loop_start / 2;
      const unsigned end = std::max<unsigned>(start + 1, (sample.loop_end + 1) / 2);
      PutBE16(out, start);
      PutBE16(out, end - start);
    } else {
      PutBE16(out, 0);
      PutBE16(out, 1);
    }
  }
  Put8(out, static_cast<unsigned>(song.orders.size()));
  Put8(out, old_form ? 0x78 : 0x7F);
  for (std::size_t i = 0; i < 128; ++i) Put8(out, i < song.orders.size() ? song.orders[i] : 0);
  if (!old_form) out.insert(out.end(), tag.begin(), tag.end());

  for (unsigned p = 0; p < pattern_count; ++p) {
    const Pattern& pattern = song.patterns[p];
    for (int row = 0; row < kRowsPerPattern; ++row) {
      for (int channel = 0; channel < channels; ++channel) {
        Cell cell;
        if (channel < pattern.channels) cell = pattern.at(row, channel);
        unsigned period = 0;
        if (cell.note != kNoNote && cell.note != kNoteCut) {
          const int index = cell.note - kFirstModNote;
          if (old_form ? (index < 12 || index >= 48) : (index < 0 || index >= static_cast<int>(kPeriods.size())))
            Fail(old_form ? "note outside the Soundtracker range C-3..B-5" : "note outside the MOD range C-2..B-6");
          period = kPeriods[static_cast<std::size_t>(index)];
        }
        ModEffect effect;
        if (cell.note == kNoteCut) {
          if (cell.effect != 0) Fail("a note cut and an effect in one MOD cell");
          effect = {0xC, 0};
        } else if (cell.effect != 0) {
          if (cell.volume != kNoVolume) Fail("a volume and an effect in one MOD cell");
          effect = TranslateEffect(cell.effect, cell.param);
        } else if (cell.volume != kNoVolume) {
          effect = {0xC, cell.volume};
        }
        Put8(out, (cell.instrument & 0xF0u) | (period >> 8));
        Put8(out, period & 0xFF);
        Put8(out, (cell.instrument & 0x0Fu) << 4 | effect.command);
        Put8(out, effect.param);
      }
    }
  }

  for (const auto& sample : song.samples) {
    for (auto value : sample.data) Put8(out, static_cast<std::uint8_t>(value));
    if (sample.data.size() % 2 != 0) Put8(out, 0);
  }
  return out;
}

}  // namespace modwriter
