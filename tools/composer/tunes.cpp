#include "tunes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "score.h"
#include "synth.h"

namespace tunes {
namespace {

using modwriter::Cell;
using score::Echo;
using score::operator+;
using score::Parse;
using score::Rest;
using score::Track;

constexpr int kBar = 16;  // rows: four beats of four rows

// A chord symbol: root with an optional b or #, then "m" for minor, "m7",
// "maj7" or nothing for a major triad.
struct Chord {
  int root = 0;  // pitch class, C = 0
  bool minor = false;
  bool seventh = false;  // minor seventh on a minor chord, major seventh on a major one
};

Chord ParseChord(const std::string& symbol) {
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};
  Chord chord;
  std::size_t pos = 0;
  chord.root = kSemitones[symbol.at(pos++) - 'A'];
  if (pos < symbol.size() && symbol[pos] == 'b') chord.root = (chord.root + 11) % 12, ++pos;
  if (pos < symbol.size() && symbol[pos] == '#') chord.root = (chord.root + 1) % 12, ++pos;
  const std::string quality = symbol.substr(pos);
  if (quality == "m") chord.minor = true;
  else if (quality == "m7") chord.minor = chord.seventh = true;
  else if (quality == "maj7") chord.seventh = true;
  else if (!quality.empty()) throw std::invalid_argument("chord " + symbol);
  return chord;
}

std::vector<Chord> ParseChords(const std::vector<std::string>& symbols) {
  std::vector<Chord> chords;
  for (const auto& s : symbols) chords.push_back(ParseChord(s));
  return chords;
}

std::vector<Chord> operator+(std::vector<Chord> a, const std::vector<Chord>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<int> ChordTones(const Chord& chord) {
  std::vector<int> tones = {chord.root, (chord.root + (chord.minor ? 3 : 4)) % 12, (chord.root + 7) % 12};
  if (chord.seventh) tones.push_back((chord.root + (chord.minor ? 10 : 11)) % 12);
  return tones;
}

// The note of this pitch class at or just above `lowest`.
int NoteFrom(int pitch_class, int lowest) {
  int note = lowest - lowest % 12 + pitch_class;
  if (note < lowest) note += 12;
  return note;
}

int N(const char* name) { return score::NoteNumber(name); }

Cell Note(int note, int instrument, int volume = -1, char effect = 0, int param = 0) {
  Cell cell;
  cell.note = static_cast<std::uint8_t>(note);
  cell.instrument = static_cast<std::uint8_t>(instrument);
  if (volume >= 0) cell.volume = static_cast<std::uint8_t>(std::clamp(volume, 0, 64));
  cell.effect = effect;
  cell.param = static_cast<std::uint8_t>(param);
  return cell;
}

Cell Effect(char effect, int param) {
  Cell cell;
  cell.effect = effect;
  cell.param = static_cast<std::uint8_t>(param);
  return cell;
}

// A small fixed-seed hash: the same "random" touch on every build.
unsigned Hash(unsigned a, unsigned b) {
  unsigned h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0xC2B2AE3Du;
  h ^= h >> 13;
  return h;
}

// Notes placed on the odd sixteenths come a little late: the swing of a
// drummer's right hand.
void Swing(Cell& cell, int row, int delay_ticks) {
  if (row % 2 == 1 && delay_ticks > 0 && cell.note != modwriter::kNoNote && cell.effect == 0) {
    cell.effect = 'S';
    cell.param = static_cast<std::uint8_t>(0xD0 | delay_ticks);
  }
}

Track Bars(const std::vector<std::string>& bars, int instrument) {
  Track track;
  for (const auto& bar : bars) {
    Track parsed = Parse(bar, instrument);
    if (parsed.size() != kBar) throw std::logic_error("bar of " + std::to_string(parsed.size()) + " rows: " + bar);
    track = track + parsed;
  }
  return track;
}

// Every note of the track `gain` times as loud; notes without a volume are
// given their sample's own.
Track Louder(const Track& track, double gain, const std::vector<modwriter::Sample>& samples) {
  return Echo(track, 0, gain, samples);
}

modwriter::Sample Named(modwriter::Sample sample, int volume) {
  sample.volume = static_cast<std::uint8_t>(volume);
  return sample;
}

// --- drums ------------------------------------------------------------------

// One bar of drums as four lanes of sixteen rows. Letters name the hit:
// kick   X accent  x normal  g ghost
// snare  X accent  x normal  g ghost  r roll of two  R roll of three
// hats   C accent  c closed  g ghost  o open
// perc   c clap  t high tom  m middle tom  l low tom
struct DrumBar {
  const char* kick;
  const char* snare;
  const char* hats;
  const char* perc;
};

struct Kit {
  int kick = 0, snare = 0, hat = 0, open_hat = 0, clap = 0, tom = 0;
  int swing_ticks = 0;
};

// The four drum tracks of a run of bars; `bar_seed` keeps the ghost notes
// and accents of one bar from being those of the next.
std::vector<Track> Drums(const Kit& kit, const std::vector<DrumBar>& bars, double gain, unsigned bar_seed) {
  std::vector<Track> lanes(4);
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const char* lane_text[] = {bars[b].kick, bars[b].snare, bars[b].hats, bars[b].perc};
    for (int lane = 0; lane < 4; ++lane) {
      const std::string text = lane_text[lane];
      if (text.size() != kBar) throw std::logic_error("drum bar is not sixteen rows: " + text);
      for (int row = 0; row < kBar; ++row) {
        const char hit = text[static_cast<std::size_t>(row)];
        const int touch =
            static_cast<int>(Hash(bar_seed + static_cast<unsigned>(b), static_cast<unsigned>(lane * 16 + row)) % 7) - 3;
        Cell cell;
        auto vol = [&](int v) { return static_cast<int>(std::lround(v * gain)) + touch; };
        switch (lane) {
          case 0:
            if (hit == 'X') cell = Note(N("C-4"), kit.kick, vol(64));
            if (hit == 'x') cell = Note(N("C-4"), kit.kick, vol(54));
            if (hit == 'g') cell = Note(N("C-4"), kit.kick, vol(34));
            break;
          case 1:
            if (hit == 'X') cell = Note(N("C-4"), kit.snare, vol(60));
            if (hit == 'x') cell = Note(N("C-4"), kit.snare, vol(48));
            if (hit == 'g') cell = Note(N("C-4"), kit.snare, vol(18));
            if (hit == 'r') cell = Note(N("C-4"), kit.snare, vol(34), 'Q', 0x03);
            if (hit == 'R') cell = Note(N("C-4"), kit.snare, vol(44), 'Q', 0x02);
            break;
          case 2:
            if (hit == 'C') cell = Note(N("C-4"), kit.hat, vol(44));
            if (hit == 'c') cell = Note(N("C-4"), kit.hat, vol(32));
            if (hit == 'g') cell = Note(N("C-4"), kit.hat, vol(20));
            if (hit == 'o') cell = Note(N("C-4"), kit.open_hat, vol(34));
            break;
          default:
            if (hit == 'c') cell = Note(N("C-4"), kit.clap, vol(44));
            if (hit == 't') cell = Note(N("C-4"), kit.tom, vol(50));
            if (hit == 'm') cell = Note(N("A-3"), kit.tom, vol(52));
            if (hit == 'l') cell = Note(N("F-3"), kit.tom, vol(56));
            break;
        }
        if (hit != '.' && cell.note == modwriter::kNoNote) throw std::logic_error("unknown drum hit in " + text);
        if (lane != 0) Swing(cell, row, kit.swing_ticks);
        lanes[static_cast<std::size_t>(lane)].push_back(cell);
      }
    }
  }
  return lanes;
}

// `count` bars of `groove`, the last one replaced by `fill`.
std::vector<DrumBar> Groove(int count, const DrumBar& groove, const DrumBar& fill) {
  std::vector<DrumBar> bars(static_cast<std::size_t>(count), groove);
  bars.back() = fill;
  return bars;
}

// `a` and then `b`.
std::vector<DrumBar> Join(std::vector<DrumBar> a, const std::vector<DrumBar>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- pitched parts ------------------------------------------------------------

// Bass over each chord from a figure of steps and lengths: R root, O octave,
// F fifth, T the tone a step below the next chord's root (a walk); upper case
// is accented, lower case a lighter note that starts a little into the pluck.
Track Bass(const std::vector<Chord>& chords, int instrument, std::string_view figure, double gain, int lowest,
           const std::vector<int>& scale) {
  auto in_scale = [&](int note) { return std::find(scale.begin(), scale.end(), note % 12) != scale.end(); };
  Track track;
  for (std::size_t b = 0; b < chords.size(); ++b) {
    const int root = NoteFrom(chords[b].root, lowest);
    const int next_root = NoteFrom(chords[(b + 1) % chords.size()].root, lowest);
    Track bar;
    for (std::size_t i = 0; i + 1 < figure.size(); i += 2) {
      const char step = figure[i];
      const int rows = figure[i + 1] - '0';
      int note = root;
      const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(step)));
      if (lower == 'o') note = root + 12;
      if (lower == 'f') note = root + 7;
      if (lower == 't') {
        const int side = next_root > root ? -1 : 1;
        note = in_scale(next_root + side) ? next_root + side : next_root + 2 * side;
      }
      if (lower == '-') {
        bar = bar + Rest(rows);
        continue;
      }
      const bool accent = step >= 'A' && step <= 'Z';
      Cell cell = Note(note, instrument, static_cast<int>(std::lround((accent ? 56 : 42) * gain)));
      if (!accent) cell.effect = 'O', cell.param = 0x01;  // skip the hardest part of the pluck
      bar.push_back(cell);
      bar = bar + Rest(rows - 1);
    }
    if (bar.size() != kBar) throw std::logic_error("bass figure is not one bar");
    track = track + bar;
  }
  return track;
}

// Chip-style chords: the root struck in `rhythm` (x on, - off, one row each)
// with the arpeggio command running on every row, and the part swaying
// across the stereo field bar by bar.
Track Arpeggios(const std::vector<Chord>& chords, int instrument, double gain, std::string_view rhythm, int lowest,
                int sway) {
  Track track;
  for (std::size_t b = 0; b < chords.size(); ++b) {
    const int root = NoteFrom(chords[b].root, lowest);
    const int param = chords[b].minor ? 0x37 : 0x47;
    for (int row = 0; row < kBar; ++row) {
      Cell cell;
      const char hit = rhythm[static_cast<std::size_t>(row) % rhythm.size()];
      if (hit != '-') cell = Note(root, instrument, static_cast<int>(std::lround((row % 4 == 0 ? 34 : 26) * gain)));
      cell.effect = 'J';
      cell.param = static_cast<std::uint8_t>(param);
      if (row == 0 && sway > 0)
        cell.effect = 'X', cell.param = static_cast<std::uint8_t>(b % 2 == 0 ? 0x40 - sway : 0x40 + sway);
      track.push_back(cell);
    }
  }
  return track;
}

// A sustained line that glides from chord to chord with tone portamento, so
// that the sound is struck only once: each bar takes the chord tone nearest
// the line's last note, preferring the one `voice` steps up the chord.
struct Glide {
  int last = 0;           // the note the line holds
  int low = 0, high = 0;  // the range it keeps to
  bool sounding = false;  // whether it still sounds from the section before
};

Track GlidingPad(const std::vector<Chord>& chords, int instrument, int volume, Glide& line, int voice) {
  Track track;
  for (std::size_t b = 0; b < chords.size(); ++b) {
    const std::vector<int> tones = ChordTones(chords[b]);
    int best = -1;
    int best_distance = 1000;
    for (int note = line.low; note <= line.high; ++note) {
      const int pc = note % 12;
      if (std::find(tones.begin(), tones.end(), pc) == tones.end()) continue;
      const int d =
          2 * std::abs(note - line.last) + (pc == tones[static_cast<std::size_t>(voice) % tones.size()] ? 0 : 3);
      if (d < best_distance) best = note, best_distance = d;
    }
    if (best < 0) throw std::logic_error("pad range holds no chord tone");
    if (!line.sounding) track.push_back(Note(best, instrument, volume));
    else track.push_back(Note(best, 0, b == 0 ? volume : -1, 'G', 0x18));
    for (int row = 1; row < kBar; ++row) track.push_back(line.sounding ? Effect('G', 0) : Cell{});
    line.sounding = true;
    line.last = best;
  }
  return track;
}

// Fades the held line out over its last rows and lets it go.
Track PadEnd(Track pad, int fade_rows, Glide& line) {
  for (int r = 0; r < fade_rows; ++r) pad[pad.size() - static_cast<std::size_t>(fade_rows - r)] = Effect('D', 0x02);
  line.sounding = false;
  return pad;
}

// Chord samples on two channels that take turns: each bar strikes its chord
// on one while the other fades out the last, so no bar line falls silent.
std::pair<Track, Track> CrossfadedChords(const std::vector<Chord>& chords, int minor_instrument, int major_instrument,
                                         int lowest, int volume, unsigned first_channel) {
  Track lanes[2];
  for (std::size_t b = 0; b < chords.size(); ++b) {
    const unsigned on = (first_channel + static_cast<unsigned>(b)) % 2;
    const int root = NoteFrom(chords[b].root, lowest);
    const int instrument = chords[b].minor ? minor_instrument : major_instrument;
    for (int row = 0; row < kBar; ++row) {
      lanes[on].push_back(row == 0 ? Note(root, instrument, volume) : Cell{});
      Cell off;
      if (row < 6) off = Effect('D', 0x02);
      if (row == 6) off.note = modwriter::kNoteCut;
      lanes[1 - on].push_back(off);
    }
  }
  return {lanes[0], lanes[1]};
}

// A chord sample struck in a rhythm of pairs: strength (X loud, x soft,
// - rest) and length in rows.
Track Chords(const std::vector<Chord>& chords, int minor_instrument, int major_instrument, std::string_view rhythm,
             int volume, int lowest) {
  Track track;
  for (const Chord& chord : chords) {
    const int root = NoteFrom(chord.root, lowest);
    const int instrument = chord.minor ? minor_instrument : major_instrument;
    Track bar;
    for (std::size_t i = 0; i + 1 < rhythm.size(); i += 2) {
      const int rows = rhythm[i + 1] - '0';
      if (rhythm[i] == '-') bar = bar + Rest(rows);
      else bar = bar + Track{Note(root, instrument, rhythm[i] == 'X' ? volume : volume * 2 / 3)} + Rest(rows - 1);
    }
    if (bar.size() != kBar) throw std::logic_error("chord rhythm is not one bar");
    track = track + bar;
  }
  return track;
}

// Broken chords in sixteenths: the chord tones from `lowest` up and back,
// one note every `step` rows, `shift` tones into the pattern each bar.
Track BrokenChords(const std::vector<Chord>& chords, int instrument, int volume, int lowest, int step, int shift) {
  Track track;
  for (std::size_t b = 0; b < chords.size(); ++b) {
    std::vector<int> notes;
    for (int pc : ChordTones(chords[b])) notes.push_back(NoteFrom(pc, lowest));
    std::sort(notes.begin(), notes.end());
    notes.push_back(notes.front() + 12);
    const std::size_t up = notes.size();
    for (std::size_t i = up - 2; i > 0; --i) notes.push_back(notes[i]);
    for (int row = 0; row < kBar; ++row) {
      if (row % step != 0) {
        track.push_back(Cell{});
        continue;
      }
      const std::size_t k = (static_cast<std::size_t>(row / step + shift * static_cast<int>(b))) % notes.size();
      track.push_back(Note(notes[k], instrument, row % 4 == 0 ? volume : volume * 3 / 4));
    }
  }
  return track;
}

// A section's twelve tracks, as both tunes lay out their channels: the four
// drum lanes, bass, the chords' own part, the lead and its echo, two pad
// voices, a bell and its echo. A part that is silent has a silent echo.
std::vector<Track> Lineup(std::vector<Track> drums, Track bass, Track chords, const Track& lead, double lead_echo,
                          Track pad_a, Track pad_b, const Track& bell, double bell_echo,
                          const std::vector<modwriter::Sample>& samples) {
  std::vector<Track> tracks = std::move(drums);
  tracks.push_back(std::move(bass));
  tracks.push_back(std::move(chords));
  tracks.push_back(lead);
  tracks.push_back(lead.empty() ? Track{} : Echo(lead, 3, lead_echo, samples));
  tracks.push_back(std::move(pad_a));
  tracks.push_back(std::move(pad_b));
  tracks.push_back(bell);
  tracks.push_back(bell.empty() ? Track{} : Echo(bell, 3, bell_echo, samples));
  return tracks;
}

// Every volume of the song, the samples' own and the notes', times `gain`.
void Scale(modwriter::Song& song, double gain) {
  for (auto& sample : song.samples) sample.volume = static_cast<std::uint8_t>(std::lround(sample.volume * gain));
  for (auto& pattern : song.patterns)
    for (auto& cell : pattern.cells)
      if (cell.volume != modwriter::kNoVolume) cell.volume = static_cast<std::uint8_t>(std::lround(cell.volume * gain));
}

}  // namespace

// --- Napos oldal -------------------------------------------------------------

Piece Lively() {
  score::Score s("Napos oldal", kLivelyChannels, 6, 132);
  Kit kit;
  kit.kick = s.Add(Named(synth::Kick("kick", 180, 46, 0.17, 0.25), 64));
  kit.snare = s.Add(Named(synth::Snare("snare", 190, 0.11, 0.35), 58));
  kit.clap = s.Add(Named(synth::Clap("clap", 0.4), 48));
  kit.hat = s.Add(Named(synth::HiHat("closed hat", 0.035, 0.15), 40));
  kit.open_hat = s.Add(Named(synth::HiHat("open hat", 0.2, 0.2), 36));
  kit.tom = s.Add(Named(synth::Tom("tom", 150, 0.2, 0.3), 52));
  kit.swing_ticks = 1;
  const int bass = s.Add(Named(synth::PluckBass("pluck bass", 0.55, 1.3), 52));
  synth::Envelope pluck{0.002, 0.08, 0.3, 0.05};
  const int arp = s.Add(Named(synth::Additive("pulse arp", synth::PulsePartials(24, 0.25), 523.25,
                                              std::min(9900.0, synth::BandLimitHz(523.25, N("B-5"))), pluck, 0, 4096),
                              30));
  synth::Envelope lead_env{0.004, 0.07, 0.75, 0.05};
  const int lead = s.Add(Named(
      synth::Additive("saw lead", synth::SawPartials(20), 523.25, synth::BandLimitHz(523.25, N("C-7")), lead_env, 7),
      42));
  synth::Envelope pad_env{0.09, 0.0, 1.0, 0.15};
  std::vector<synth::Partial> strings;
  for (auto p : synth::SawPartials(14)) strings.push_back({p.ratio, std::pow(p.amplitude, 1.4)});
  const int pad = s.Add(Named(synth::Additive("string pad", strings, 261.63,
                                              std::min(9900.0, synth::BandLimitHz(261.63, N("C-6"))), pad_env, 16),
                              30));
  const int bell = s.Add(
      Named(synth::FmTone("fm bell", 3.5, 2.0, 0.45, 1.2, {0}, synth::BandLimitHz(1046.5, N("C-7")), 1046.5), 34));

  // kick, snare, hats, perc, bass, arp, lead, echo, pad, pad, bell, bell echo
  s.Pan({7, 8, 11, 4, 7, 3, 8, 2, 1, 14, 12, 3});
  const auto& samples = s.samples();

  const DrumBar kRest = {"................", "................", "................", "................"};
  const DrumBar kIntroHats = {"................", "................", "c.g.c.g.c.g.cgo.", "................"};
  const DrumBar kIntroFill = {"................", "............rrRR", "c.g.c.g.c.g.....", "........t.m.l..."};
  const DrumBar kVerse = {"X.....x.X..x....", "....X..g....X..g", "C.cgC.cgC.cgC.o.", "................"};
  const DrumBar kVerse2 = {"X.....x.X.x.....", "....X...g...X.g.", "CgcgCgcgCgcgCgo.", "................"};
  const DrumBar kVerseFill = {"X.....x.X.......", "....X..g..x.rrRR", "C.cgC.cgC.......", "..........t.m.l."};
  const DrumBar kBuild = {"X...X...X...X...", "....X..g....X.gg", "CgcgCgcgCgcgCgcg", "....c.......c..."};
  const DrumBar kBuildFill = {"X...X...X...X.x.", "....X...xxxxRRRR", "CgcgCgcgCgcg....", "....c...t.t.m.l."};
  const DrumBar kPeak = {"X...X...X...X..x", "....X..g....X..g", "C.oCC.oCC.oCC.oC", "....c.......c..."};
  const DrumBar kPeak2 = {"X...X...X..xX...", "....X.g.....X.gg", "CcoCCcoCCcoCCcoc", "....c..c....c..."};
  const DrumBar kPeakFill = {"X...X...X...X...", "....X..gxxrrRRRR", "C.oCC.oCC.o.....", "....c...t.m.l.l."};
  const DrumBar kBreakLate = {"................", "................", "c...c...c...c.o.", "................"};
  const DrumBar kRise = {"X.......X.......", "x.x.x.x.x.x.x.x.", "C.c.C.c.C.c.C.c.", "................"};
  const DrumBar kRise2 = {"X...X...X...X...", "xxxxxxxxrrrrRRRR", "C.c.C.c.C.c.C.c.", "............t.m."};
  const DrumBar kOutro = {"X.......X.......", "....x.......x...", "c.g.c.g.c.g.c.o.", "................"};
  const DrumBar kOutroEnd = {"X...............", "............rrRR", "c.g.c.g.c.g.....", "........t.m.l..."};

  const auto verse = ParseChords({"F", "C", "Dm", "Bb", "F", "C", "Dm", "Bb"});
  const auto verse2 = ParseChords({"F", "C", "Dm", "Bb", "Gm", "C", "F", "C"});
  const auto bridge = ParseChords({"Bb", "C", "Am", "Dm", "Gm", "C", "F", "C"});
  const auto bridge2 = ParseChords({"Bb", "C", "Am", "Dm", "Bb", "Gm", "C", "C"});
  const auto chorus = ParseChords({"F", "Am", "Dm", "Bb", "F", "C", "Dm", "C"});
  const auto chorus2 = ParseChords({"F", "Am", "Dm", "C", "Dm", "Gm", "C", "F"});
  const auto breakdown = ParseChords({"Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "C"});
  const auto climb_chords = ParseChords({"Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "C"});
  const int kBassLow = N("E-2");
  const std::vector<int> kScale = {5, 7, 9, 10, 0, 2, 4};  // F major

  // A section is its twelve tracks; the drums come as four.
  auto Section = [&](const std::string& name, std::vector<Track> drums, Track bass_track, Track arp_track,
                     Track lead_track, double echo_gain, Track pad_a, Track pad_b, Track bell_track) {
    s.Section(name, Lineup(std::move(drums), std::move(bass_track), std::move(arp_track), lead_track, echo_gain,
                           std::move(pad_a), std::move(pad_b), bell_track, 0.5, samples));
  };
  Glide upper{N("A-4"), N("Bb4"), N("G-5"), false};
  Glide lower{N("F-4"), N("C-4"), N("A-4"), false};

  // Intro: hats and a gliding string chord, the arpeggio drifting across;
  // the bass comes in half way.
  {
    const auto chords = ParseChords({"F", "C", "Dm", "Bb", "F", "C", "Bb", "C"});
    std::vector<DrumBar> bars = {kRest, kRest, kIntroHats, kIntroHats, kIntroHats, kIntroHats, kIntroHats, kIntroFill};
    Section("intro", Drums(kit, bars, 0.8, 100),
            Rest(4 * kBar) + Bass({chords.begin() + 4, chords.end()}, bass, "R6r2F4O4", 0.8, kBassLow, kScale),
            Arpeggios(chords, arp, 0.7, "x-x-x--x-x-x-x--", N("F-4"), 24), {}, 0, GlidingPad(chords, pad, 26, upper, 1),
            GlidingPad(chords, pad, 22, lower, 0), {});
  }

  const Track tune_a = Bars({"A-5:4 C-6:2 A-5:2 G-5:2 F-5:2 G-5:4",      //
                             "E-5:2 G-5:2 C-6:4 D-6:2 C-6:2 G-5:4",      //
                             "F-5:2 A-5:2 D-6:2 .H23:4 C-6:2 A-5:4",     //
                             "Bb5:4 A-5:2 G-5:2 F-5:4 G-5:3 ^^",         //
                             "A-5:4 C-6:2 A-5:2 F-6:4 E-6:2 D-6:2",      //
                             "C-6:2 .H23:4 G-5:2 E-6:4 D-6:2 C-6:2",     //
                             "D-6:4 C-6:2 A-5:2 F-5:4 A-5:4",            //
                             "G-5:4 A-5:4 F-5:2 .H24:5 ^^",              //
                             "A-5:4 C-6SD2:2 A-5:2 G-5:2 F-5:2 G-5:4",   //
                             "E-5:2 G-5:2 C-6:4 E-6:2 D-6:2 C-6:4",      //
                             "F-5:2 A-5:2 D-6:2 .H23:4 F-6SD2:2 D-6:4",  //
                             "Bb5:4 D-6:2 C-6:2 A-5:4 G-5:3 ^^",         //
                             "G-5:2 Bb5:2 D-6:4 G-6G20:4 F-6:2 D-6:2",   //
                             "E-6:2 .H23:4 C-6:2 G-5:4 E-6:2 C-6:2",     //
                             "C-6:4 A-5:2 F-5:2 A-5:4 C-6:4",            //
                             "G-5:4 .H24:4 E-5:2 F-5:2 G-5:4"},
                            lead);
  Section("A", Drums(kit, Join(Groove(8, kVerse, kVerse2), Groove(8, kVerse2, kVerseFill)), 0.78, 200),
          Bass(verse, bass, "R2o2R2o2R2o2R2o2", 0.8, kBassLow, kScale) +
              Bass(verse2, bass, "R2o2R2o2F2o2T2o2", 0.8, kBassLow, kScale),
          Arpeggios(verse, arp, 0.75, "x--x--x-x--x--x-", N("F-4"), 16) +
              Arpeggios(verse2, arp, 0.8, "x--x--x-x-x-x-x-", N("F-4"), 16),
          Louder(tune_a, 0.8, samples), 0.42, GlidingPad(verse + verse2, pad, 22, upper, 1),
          GlidingPad(verse + verse2, pad, 18, lower, 0), {});

  const Track tune_b = Bars({"D-6:4 .H23:2 C-6:2 Bb5:4 A-5:4",        //
                             "G-5:4 C-6:4 E-6:4 .H23:2 D-6:2",        //
                             "C-6:4 .H23:2 A-5:2 E-6:4 C-6:4",        //
                             "D-6:4 .H23:4 F-6:4 E-6:2 D-6:2",        //
                             "D-6:4 .H23:2 Bb5:2 G-5:4 Bb5:4",        //
                             "C-6:4 E-6:4 G-6:2 .H24:6",              //
                             "F-6:4 .H23:2 E-6:2 D-6:2 C-6:2 A-5:4",  //
                             "G-5:4 .H24:4 ^^ .:3 E-5:2 G-5:2",       //
                             "D-6:4 .H23:2 F-6SD2:2 D-6:4 Bb5:4",     //
                             "G-5:4 C-6:4 E-6:4 G-6:2 E-6:2",         //
                             "C-6:4 .H23:2 E-6:2 A-6:4 G-6:2 E-6:2",  //
                             "F-6:4 .H23:4 A-6:4 G-6:2 F-6:2",        //
                             "D-6:4 F-6:2 D-6:2 Bb5:4 D-6:4",         //
                             "D-6:4 .H23:2 Bb5:2 G-5:4 Bb5:4",        //
                             "C-6:2 E-6:2 G-6:4 C-7G18:4 .H34:4",     //
                             "C-7:2 Bb6:2 G-6:2 E-6:2 C-6:2 .D04:6"},
                            lead);
  Section("B", Drums(kit, Join(Groove(8, kBuild, kBuild), Groove(8, kBuild, kBuildFill)), 0.92, 300),
          Bass(bridge, bass, "R2R2O2R2F2R2O2R2", 0.9, kBassLow, kScale) +
              Bass(bridge2, bass, "R2R2O2R2F2R2O2T2", 0.95, kBassLow, kScale),
          Arpeggios(bridge, arp, 0.9, "x-xx-xx-x-xx-xx-", N("F-4"), 20) +
              Arpeggios(bridge2, arp, 0.95, "xxxxxxxxxxxxxxxx", N("F-4"), 20),
          Louder(tune_b, 0.9, samples), 0.42, GlidingPad(bridge + bridge2, pad, 26, upper, 1),
          GlidingPad(bridge + bridge2, pad, 22, lower, 2), {});

  const Track tune_c = Bars({"C-6:2 F-6:2 A-6:4 G-6:2 F-6:2 E-6:2 F-6:2",     //
                             "G-6:2 .H34:6 E-6:4 C-6:4",                      //
                             "D-6:2 F-6:2 A-6:4 G-6:2 F-6:2 E-6:2 D-6:2",     //
                             "F-6:2 .H34:6 D-6:4 Bb5:4",                      //
                             "A-6:2 F-6:2 D-6:4 A-6:4 G-6:2 A-6:2",           //
                             "G-6:4 E-6:2 G-6:2 C-7G20:4 .H34:4",             //
                             "A-6:4 F-6:2 D-6:2 A-6:4 G-6:2 F-6:2",           //
                             "E-6:4 G-6:4 E-6:2 .H34:6",                      //
                             "C-6:2 F-6:2 A-6:4 C-7G20:2 A-6:2 G-6:2 F-6:2",  //
                             "G-6:2 .H34:6 E-6:4 C-6SD2:4",                   //
                             "D-6:2 F-6:2 A-6:4 Bb6:2 A-6:2 G-6:2 F-6:2",     //
                             "G-6:2 .H34:6 E-6:4 C-6:4",                      //
                             "D-6:2 F-6:2 A-6:4 D-7G20:4 C-7:2 A-6:2",        //
                             "Bb6:4 G-6:2 F-6:2 D-6:4 Bb5:4",                 //
                             "C-6:2 E-6:2 G-6:4 C-7:2 Bb6:2 G-6:2 E-6:2",     //
                             "F-6:4 .H34:4 A-5:2 C-6:2 F-6:4"},
                            lead);
  const Track bell_c = BrokenChords(chorus + chorus2, bell, 30, N("F-5"), 2, 1);
  Section("C", Drums(kit, Join(Groove(8, kPeak, kPeak2), Groove(8, kPeak2, kPeakFill)), 1.0, 400),
          Bass(chorus, bass, "R2o2R2O2r2o2R2O2", 1.0, kBassLow, kScale) +
              Bass(chorus2, bass, "R2o2R2O2r2o2F2T2", 1.0, kBassLow, kScale),
          Arpeggios(chorus, arp, 1.0, "xxxxxxxxxxxxxxxx", N("F-4"), 24) +
              Arpeggios(chorus2, arp, 1.0, "xx-xxx-xxx-xxx-x", N("F-4"), 24),
          tune_c, 0.45, GlidingPad(chorus + chorus2, pad, 30, upper, 1),
          GlidingPad(chorus + chorus2, pad, 26, lower, 2), bell_c);

  // Breakdown: the drums leave, an FM bell plays broken chords with its
  // echo over the strings, and the lead climbs back in over a snare build.
  const Track bells =
      Bars({"D-6:2 A-5:2 F-6:2 A-5:2 D-6:2 A-5:2 E-6:2 F-6:2", "D-6:2 Bb5:2 F-6:2 Bb5:2 D-6:2 Bb5:2 C-6:2 D-6:2",
            "C-6:2 A-5:2 F-6:2 A-5:2 C-6:2 A-5:2 G-6:2 F-6:2", "E-6:2 C-6:2 G-6:2 C-6:2 E-6:2 G-6:2 C-7:4",
            "D-6:2 A-5:2 F-6:2 A-5:2 D-6:2 F-6:2 A-6:2 F-6:2", "D-6:2 Bb5:2 F-6:2 Bb5:2 D-6:4 C-6:2 Bb5:2",
            "Bb5:2 G-5:2 D-6:2 G-5:2 Bb5:2 D-6:2 G-6:4", "E-6:2 C-6:2 G-6:2 C-6:2 E-6:2 G-6:2 Bb6:2 C-7:2"},
           bell);
  Section("break", Drums(kit, {kRest, kRest, kRest, kRest, kBreakLate, kBreakLate, kBreakLate, kIntroFill}, 0.7, 500),
          Bass(breakdown, bass, "R8-4F2O2", 0.7, kBassLow, kScale), {}, {}, 0, GlidingPad(breakdown, pad, 24, upper, 1),
          GlidingPad(breakdown, pad, 20, lower, 2), Louder(bells, 0.9, samples));

  const Track climb =
      Bars({"A-5:2 .H23:14", "Bb5:2 .H23:10 C-6:4", "C-6:2 .H24:14", "E-6:4 F-6:4 G-6:4 .H34:4",
            "F-6:4 D-6:2 Bb5:2 D-6:4 F-6:4", "F-6:2 .H34:10 D-6:4", "Bb5:4 D-6:4 G-6:4 Bb6:4", "C-7:2 .H34:10 ^^ .:3"},
           lead);
  Section("rise", Drums(kit, {kRise, kRise, kRise, kRise, kRise, kRise, kRise2, kRise2}, 0.8, 600),
          Bass(climb_chords, bass, "R2R2R2R2R2R2R2R2", 0.8, kBassLow, kScale),
          Arpeggios(climb_chords, arp, 0.8, "x-x-x-x-x-x-x-x-", N("F-4"), 28), Louder(climb, 0.85, samples), 0.5,
          GlidingPad(climb_chords, pad, 24, upper, 1), GlidingPad(climb_chords, pad, 20, lower, 2), {});

  // The chorus once more, fuller: the bell answers the lead in the gaps.
  const Track bell_c2 = BrokenChords(chorus + chorus2, bell, 32, N("A-5"), 1, 3);
  Section("C2", Drums(kit, Join(Groove(8, kPeak2, kPeak), Groove(8, kPeak, kPeakFill)), 1.0, 700),
          Bass(chorus, bass, "R2O2r2O2R2o2F2O2", 1.0, kBassLow, kScale) +
              Bass(chorus2, bass, "R2O2r2O2R2o2T2O2", 1.0, kBassLow, kScale),
          Arpeggios(chorus, arp, 1.0, "xx-xxx-xxx-xxx-x", N("F-4"), 28) +
              Arpeggios(chorus2, arp, 1.0, "xxxxxxxxxxxxxxxx", N("F-4"), 28),
          tune_c, 0.5, GlidingPad(chorus + chorus2, pad, 32, upper, 0), GlidingPad(chorus + chorus2, pad, 28, lower, 1),
          bell_c2);

  // Outro: the band thins out back to the intro's hats and strings.
  const Track farewell =
      Bars({"A-5:4 C-6:2 A-5:2 G-5:2 F-5:2 G-5:4", "E-5:2 G-5:2 C-6:4 .H23:8", "F-5:2 A-5:2 D-6:2 .H23:4 C-6:2 A-5:4",
            "Bb5:4 A-5:2 G-5:2 F-5:4 .D02:4", ".:16", ".:16", ".:16", ".:16"},
           lead);
  const auto outro = ParseChords({"F", "C", "Dm", "Bb", "F", "C", "Bb", "C"});
  Section("outro",
          Drums(kit, {kOutro, kOutro, kOutro, kOutro, kIntroHats, kIntroHats, kIntroHats, kOutroEnd}, 0.75, 800),
          Bass(outro, bass, "R6r2F4O4", 0.75, kBassLow, kScale),
          Arpeggios(outro, arp, 0.7, "x-x-x--x-x-x-x--", N("F-4"), 24), Louder(farewell, 0.75, samples), 0.45,
          PadEnd(GlidingPad(outro, pad, 24, upper, 1), 8, upper),
          PadEnd(GlidingPad(outro, pad, 20, lower, 0), 8, lower), {});

  for (const char* name : {"intro", "A", "B", "C", "break", "rise", "C2", "outro"}) s.Play(name);
  Piece piece{s.Finish(), s.Form(), {"A", "B", "C", "C2"}, {8, 9}};
  Scale(piece.song, 0.86);  // as loud as the evening piece
  return piece;
}

// --- Esti part -------------------------------------------------------------

Piece Calm() {
  score::Score s("Esti part", kCalmChannels, 6, 90);
  Kit kit;
  kit.kick = s.Add(Named(synth::Kick("soft kick", 120, 48, 0.2, 0.35), 56));
  kit.snare = s.Add(Named(synth::Snare("brush snare", 230, 0.09, 0.45), 38));
  kit.hat = s.Add(Named(synth::HiHat("shaker", 0.045, 0.2), 34));
  kit.open_hat = s.Add(Named(synth::HiHat("open shaker", 0.16, 0.25), 28));
  kit.clap = s.Add(Named(synth::Snare("rim", 520, 0.025, 0.4), 30));
  kit.tom = s.Add(Named(synth::Tom("soft tom", 130, 0.22, 0.4), 42));
  kit.swing_ticks = 2;
  const int bass = s.Add(Named(synth::PluckBass("round bass", 0.32, 1.6), 60));
  const std::vector<int> m7 = {0, 3, 7, 10};
  const std::vector<int> maj7 = {0, 4, 7, 11};
  const double piano_limit = synth::BandLimitHz(synth::kMiddleC, N("D#5"));
  const int ep_minor = s.Add(Named(synth::FmTone("e.piano m7", 1.0, 1.9, 0.9, 2.2, m7, piano_limit), 34));
  const int ep_major = s.Add(Named(synth::FmTone("e.piano maj7", 1.0, 1.9, 0.9, 2.2, maj7, piano_limit), 34));
  synth::Envelope flute_env{0.05, 0.15, 0.85, 0.05};
  std::vector<synth::Partial> flute_partials = {{1, 1.0}, {2, 0.3}, {3, 0.14}, {4, 0.07}, {5, 0.04}, {6, 0.02}};
  const int flute = s.Add(Named(synth::Additive("flute", flute_partials, 523.25,
                                                std::min(9900.0, synth::BandLimitHz(523.25, N("A-6"))), flute_env, 4),
                                44));
  synth::Envelope pad_env{0.08, 0.0, 1.0, 0.2};
  const double pad_limit = std::min(6000.0, synth::BandLimitHz(220.0, N("B-3")));
  const int pad_minor = s.Add(
      Named(synth::Additive("pad m7", synth::ChordPartials(m7, 8, 1.5), 220.0, pad_limit, pad_env, 9, 32768), 26));
  const int pad_major = s.Add(
      Named(synth::Additive("pad maj7", synth::ChordPartials(maj7, 8, 1.5), 220.0, pad_limit, pad_env, 9, 32768), 26));
  const int glass = s.Add(
      Named(synth::FmTone("glass bell", 3.5, 1.6, 0.6, 1.5, {0}, synth::BandLimitHz(1046.5, N("E-7")), 1046.5), 30));

  // kick, snare, shaker, perc, bass, e.piano, flute, echo, pad, pad, bell, bell echo
  s.Pan({7, 9, 12, 3, 7, 4, 8, 14, 3, 12, 12, 2});
  const auto& samples = s.samples();

  const DrumBar kRest = {"................", "................", "................", "................"};
  const DrumBar kShake = {"................", "................", "c.g.c.g.c.g.c.g.", "................"};
  const DrumBar kShakeEnd = {"................", "................", "c.g.c.g.c.g.c.o.", "..........c...c."};
  const DrumBar kSoft = {"X.......x.....g.", "................", "c.g.c.g.c.g.c.gg", "....c.......c..."};
  const DrumBar kSoft2 = {"X.......x..g....", "................", "cgg.c.g.cgg.c.o.", "....c.......c..c"};
  const DrumBar kSoftFill = {"X.......x.......", "..........g.g.rR", "c.g.c.g.c.g.....", "....c.......t.l."};
  const DrumBar kBeat = {"X.....g.x.....g.", "....X..g....X.g.", "C.gcC.gcC.gcC.o.", "................"};
  const DrumBar kBeat2 = {"X.....g.x..g..g.", "....X.g.....X..g", "CggcC.gcCggcC.oc", "...............c"};
  const DrumBar kBeatFill = {"X.....g.x.......", "....X..g..g.rrRR", "C.gcC.gcC.g.....", "........t.t.l.l."};
  const DrumBar kHush = {"X...............", "................", "c...c...c...c.o.", "................"};

  const auto verse = ParseChords({"Am7", "Fmaj7", "Dm7", "Em7", "Am7", "Fmaj7", "Dm7", "Em7"});
  const auto verse2 = ParseChords({"Am7", "Fmaj7", "Dm7", "Em7", "Fmaj7", "Em7", "Dm7", "Em7"});
  const auto chorus = ParseChords({"Fmaj7", "Em7", "Dm7", "Cmaj7", "Fmaj7", "Em7", "Dm7", "Em7"});
  const auto chorus2 = ParseChords({"Fmaj7", "Em7", "Am7", "Cmaj7", "Fmaj7", "Em7", "Dm7", "Em7"});
  const int kBassLow = N("E-2");
  const std::vector<int> kScale = {9, 11, 0, 2, 4, 5, 7};  // A minor
  const int kPadLow = N("C-3");                            // the pad lives below the piano ...
  const int kPianoLow = N("E-4");                          // ... the piano above it, the flute above both

  auto Section = [&](const std::string& name, std::vector<Track> drums, Track bass_track, Track piano, Track melody,
                     std::pair<Track, Track> pads, Track bell_track) {
    s.Section(name, Lineup(std::move(drums), std::move(bass_track), std::move(piano), melody, 0.5,
                           std::move(pads.first), std::move(pads.second), bell_track, 0.55, samples));
  };
  auto Pads = [&](const std::vector<Chord>& chords, int volume) {
    return CrossfadedChords(chords, pad_minor, pad_major, kPadLow, volume, 0);
  };
  auto Piano = [&](const std::vector<Chord>& chords, std::string_view rhythm, int volume) {
    return Chords(chords, ep_minor, ep_major, rhythm, volume, kPianoLow);
  };

  // Intro: piano and pad alone, the shaker and a glass bell joining.
  {
    const auto chords = ParseChords({"Am7", "Fmaj7", "Dm7", "Em7", "Am7", "Fmaj7", "Dm7", "Em7"});
    const Track glints =
        Rest(4 * kBar) +
        Bars({"E-6:4 C-6:4 A-5:8", "A-5:4 C-6:4 E-6:8", "F-6:4 D-6:4 A-5:8", "G-6:4 E-6:4 B-5:8"}, glass);
    Section("intro", Drums(kit, {kRest, kRest, kShake, kShake, kShake, kShake, kShake, kShakeEnd}, 0.7, 100),
            Rest(4 * kBar) + Bass({chords.begin() + 4, chords.end()}, bass, "R8F8", 0.7, kBassLow, kScale),
            Piano(chords, "X6-4x6", 28), {}, Pads(chords, 30), Louder(glints, 0.7, samples));
  }

  const Track melody_a = Bars({"E-5:2 .H12:6 G-5:4 E-5:4",        //
                               "A-5:4 .H12:8 G-5SD2:2 F-5:2",     //
                               "F-5:4 E-5:4 D-5:4 C-5:4",         //
                               "D-5:8 B-4:2 .H13:6",              //
                               "C-5:4 E-5:4 A-5:2 .H12:6",        //
                               "G-5:4 A-5:4 C-6SD3:2 .H13:6",     //
                               "A-5:6 G-5:2 F-5:4 A-5:4",         //
                               "G-5:4 .H13:8 E-5:4",              //
                               "E-5:2 .H12:6 A-5:4 G-5SD2:4",     //
                               "A-5:4 .H12:4 C-6:4 B-5:2 A-5:2",  //
                               "F-5:4 A-5:4 D-6:4 C-6:4",         //
                               "B-5:8 G-5:2 .H13:6",              //
                               "A-5:4 C-6:4 E-6:2 .H12:6",        //
                               "D-6:4 C-6:4 B-5SD2:2 .H13:6",     //
                               "A-5:6 G-5:2 F-5:4 D-5:4",         //
                               "E-5:4 .H13:8 ^^ .:3"},
                              flute);
  Section(
      "verse", Drums(kit, Join(Groove(8, kSoft, kSoft2), Groove(8, kSoft2, kSoftFill)), 0.65, 200),
      Bass(verse, bass, "R6r2F6O2", 0.75, kBassLow, kScale) + Bass(verse2, bass, "R6r2F4T4", 0.75, kBassLow, kScale),
      Piano(verse, "X6-4x6", 28) + Piano(verse2, "X6x4x6", 28), Louder(melody_a, 0.75, samples),
      Pads(verse + verse2, 24), {});

  const Track melody_c = Bars({"C-6:6 A-5:2 E-6:2 .H12:6",          //
                               "D-6:6 B-5:2 G-5:2 .H12:6",          //
                               "A-5:6 F-5:2 C-6:2 .H12:6",          //
                               "B-5:2 .H13:6 G-5:4 E-5:4",          //
                               "A-5:4 C-6:4 F-6:2 .H12:6",          //
                               "E-6:6 D-6:2 B-5:2 .H12:6",          //
                               "C-6:4 A-5:4 F-5:4 A-5:4",           //
                               "G-5:4 .H12:4 E-5:2 .H13:2 .D03:4",  //
                               "C-6:6 A-5:2 E-6SD2:2 .H12:6",       //
                               "D-6:6 B-5:2 G-6:2 .H12:6",          //
                               "E-6:6 C-6:2 A-5:2 .H12:6",          //
                               "G-6:4 E-6:4 C-6:4 B-5:4",           //
                               "A-5:4 C-6:4 F-6:2 .H12:6",          //
                               "G-6:6 E-6:2 B-5:2 .H12:6",          //
                               "C-6:4 A-5:4 F-5:4 D-6:4",           //
                               "B-5:4 .H12:4 G-5:2 .H13:2 .D03:4"},
                              flute);
  Section("chorus", Drums(kit, Join(Groove(8, kBeat, kBeat2), Groove(8, kBeat2, kBeatFill)), 1.0, 300),
          Bass(chorus, bass, "R4r2F2O4F4", 1.0, kBassLow, kScale) +
              Bass(chorus2, bass, "R4r2F2O4T4", 1.0, kBassLow, kScale),
          Piano(chorus, "X4x2x4x2x4", 38) + Piano(chorus2, "X4x2x4x2x4", 38), melody_c, Pads(chorus + chorus2, 34),
          BrokenChords(chorus + chorus2, glass, 24, N("A-5"), 2, 1));

  // Interlude: the drums rest; a glass bell answers itself across the room.
  const Track bells = Bars({"A-5:2 C-6:2 E-6:4 D-6:4 C-6:4",  //
                            "A-5:8 G-5:4 E-5:4",              //
                            "F-5:2 A-5:2 D-6:4 C-6:4 A-5:4",  //
                            "B-5:8 G-5:8",                    //
                            "A-5:2 C-6:2 E-6:4 G-6:4 E-6:4",  //
                            "F-6:8 E-6:4 C-6:4",              //
                            "D-6:2 F-6:2 A-6:4 G-6:4 F-6:4",  //
                            "E-6:8 B-5:8"},
                           glass);
  Section("interlude", Drums(kit, {kRest, kRest, kRest, kRest, kHush, kHush, kHush, kShakeEnd}, 0.6, 400),
          Bass(verse, bass, "R8-4F4", 0.7, kBassLow, kScale), Piano(verse, "X8-8", 26), {}, Pads(verse, 30),
          Louder(bells, 0.85, samples));

  // The verse returns with the chorus' drums and the flute an octave's
  // worth of new turns.
  const Track melody_r = Bars({"E-5:2 .H12:6 G-5:4 A-5:4",     //
                               "C-6:4 .H12:8 B-5SD2:2 A-5:2",  //
                               "F-5:4 A-5:4 D-6:4 C-6:4",      //
                               "B-5:8 G-5:2 .H13:6",           //
                               "C-6:4 E-6:4 A-6:2 .H12:6",     //
                               "G-6:4 E-6:4 B-5SD3:2 .H13:6",  //
                               "A-5:6 C-6:2 F-6:4 E-6:4",      //
                               "D-6:4 .H13:8 B-5:4",           //
                               "C-6:6 A-5:2 E-6:2 .H12:6",     //
                               "D-6:6 B-5:2 G-5:2 .H12:6",     //
                               "A-5:6 F-5:2 C-6:2 .H12:6",     //
                               "B-5:2 .H13:6 G-5:4 E-5:4",     //
                               "A-5:4 C-6:4 F-6:2 .H12:6",     //
                               "E-6:6 D-6:2 B-5:2 .H12:6",     //
                               "C-6:4 A-5:4 F-5:4 A-5:4",      //
                               "G-5:4 .H12:4 E-5:2 .H13:2 .D03:4"},
                              flute);
  Section("return", Drums(kit, Join(Groove(8, kBeat2, kBeat), Groove(8, kBeat, kBeatFill)), 0.95, 500),
          Bass(verse2, bass, "R4r2F2O4F4", 0.95, kBassLow, kScale) +
              Bass(chorus2, bass, "R4r2F2O4T4", 0.95, kBassLow, kScale),
          Piano(verse2, "X6x4x6", 36) + Piano(chorus2, "X4x2x4x2x4", 36), Louder(melody_r, 0.95, samples),
          Pads(verse2 + chorus2, 32), BrokenChords(verse2 + chorus2, glass, 22, N("E-6"), 4, 2));

  // Outro: the flute sighs out, the drums drop away, the chords lead home.
  const Track farewell = Bars({"E-5:2 .H12:6 G-5:4 E-5:4",  //
                               "A-5:4 .H12:12",             //
                               "F-5:4 E-5:4 D-5:4 C-5:4",   //
                               "E-5:2 .H12:6 .D02:8",       //
                               ".:16", ".:16", ".:16", ".:16"},
                              flute);
  Section("outro", Drums(kit, {kSoft, kSoft2, kSoft, kShake, kShake, kShake, kShake, kShakeEnd}, 0.7, 600),
          Bass(verse, bass, "R8F8", 0.7, kBassLow, kScale), Piano(verse, "X6-4x6", 28), Louder(farewell, 0.8, samples),
          Pads(verse, 28),
          Rest(4 * kBar) +
              Louder(Bars({"E-6:4 C-6:4 A-5:8", "C-6:4 A-5:4 F-5:8", "D-6:4 A-5:4 F-5:8", "B-5:4 G-5:4 E-5:8"}, glass),
                     0.6, samples));

  for (const char* name : {"intro", "verse", "chorus", "interlude", "return", "outro"}) s.Play(name);
  Piece piece{s.Finish(), s.Form(), {"verse", "chorus", "return"}, {8, 9}};
  return piece;
}

}  // namespace tunes
