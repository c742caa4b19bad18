#include "tunes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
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

// --- harmony -------------------------------------------------------------------

// A chord symbol: root with an optional b or #, a quality ("" major, "m",
// "7", "m7", "maj7", "sus4"), and after a slash the note the bass plays
// when it is not the root ("C/E").
struct Chord {
  int root = 0;                // pitch class, C = 0
  std::vector<int> intervals;  // semitones above the root, 0 first
  int bass = -1;               // pitch class under it; -1 is the root
  int at = 0;                  // the row of its bar where it starts
  int BassClass() const { return bass >= 0 ? bass : root; }
};

// The chords of one bar, in the order they come; a run of bars.
using Bar = std::vector<Chord>;
using Changes = std::vector<Bar>;

int PitchClass(const std::string& symbol, std::size_t& pos) {
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = pos < symbol.size() ? symbol[pos] : '?';
  if (letter < 'A' || letter > 'G') throw std::invalid_argument("chord " + symbol);
  int pc = kSemitones[letter - 'A'];
  ++pos;
  if (pos < symbol.size() && symbol[pos] == 'b') pc = (pc + 11) % 12, ++pos;
  else if (pos < symbol.size() && symbol[pos] == '#') pc = (pc + 1) % 12, ++pos;
  return pc;
}

Chord ParseChord(const std::string& symbol) {
  static const std::map<std::string, std::vector<int>> kQualities = {
      {"", {0, 4, 7}},       {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
      {"m7", {0, 3, 7, 10}}, {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}},
  };
  Chord chord;
  std::size_t pos = 0;
  chord.root = PitchClass(symbol, pos);
  const std::size_t slash = symbol.find('/', pos);
  const auto quality = kQualities.find(symbol.substr(pos, slash == std::string::npos ? slash : slash - pos));
  if (quality == kQualities.end()) throw std::invalid_argument("chord " + symbol);
  chord.intervals = quality->second;
  if (slash != std::string::npos) {
    pos = slash + 1;
    chord.bass = PitchClass(symbol, pos);
    if (pos != symbol.size()) throw std::invalid_argument("chord " + symbol);
  }
  return chord;
}

// One string a bar: "Dm" holds the bar, "Gm C" changes at its half, four
// symbols take a beat each.
Changes ParseChords(const std::vector<std::string>& bars) {
  Changes changes;
  for (const std::string& text : bars) {
    std::istringstream words(text);
    std::vector<std::string> symbols;
    for (std::string word; words >> word;) symbols.push_back(word);
    if (symbols.empty() || kBar % symbols.size() != 0) throw std::invalid_argument("bar of chords " + text);
    Bar bar;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      bar.push_back(ParseChord(symbols[i]));
      bar.back().at = static_cast<int>(i * kBar / symbols.size());
    }
    changes.push_back(bar);
  }
  return changes;
}

Changes operator+(Changes a, const Changes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Bars `first` up to (not including) `last`.
Changes Slice(const Changes& changes, std::size_t first, std::size_t last) {
  return Changes(changes.begin() + static_cast<long>(first), changes.begin() + static_cast<long>(last));
}

Changes Transposed(Changes changes, int semitones) {
  for (Bar& bar : changes) {
    for (Chord& chord : bar) {
      chord.root = (chord.root + semitones + 12) % 12;
      if (chord.bass >= 0) chord.bass = (chord.bass + semitones + 12) % 12;
    }
  }
  return changes;
}

std::vector<int> ChordTones(const Chord& chord) {
  std::vector<int> tones;
  for (int interval : chord.intervals) tones.push_back((chord.root + interval) % 12);
  return tones;
}

// The chord that sounds at `row` of the bar.
const Chord& At(const Bar& bar, int row) {
  const Chord* sounding = &bar.front();
  for (const Chord& chord : bar)
    if (chord.at <= row) sounding = &chord;
  return *sounding;
}

// The chord after the one that sounds at `row` of bar `b`, the run wrapping round.
const Chord& Next(const Changes& changes, std::size_t b, int row) {
  for (const Chord& chord : changes[b])
    if (chord.at > row) return chord;
  return changes[(b + 1) % changes.size()].front();
}

// Whether a chord starts at `row` of the bar.
bool ChangesAt(const Bar& bar, int row) {
  return std::any_of(bar.begin(), bar.end(), [row](const Chord& c) { return c.at == row; });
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

Track Bars(const std::vector<std::string>& bars, int instrument) {
  Track track;
  for (const auto& bar : bars) {
    Track parsed = Parse(bar, instrument);
    if (parsed.size() != kBar) throw std::logic_error("bar of " + std::to_string(parsed.size()) + " rows: " + bar);
    track = track + parsed;
  }
  return track;
}

Track Transposed(Track track, int semitones) {
  for (Cell& cell : track)
    if (cell.note < 120) cell.note = static_cast<std::uint8_t>(cell.note + semitones);
  return track;
}

// Every note of the track `gain` times as loud; notes without a volume are
// given their sample's own.
Track Louder(const Track& track, double gain, const std::vector<modwriter::Sample>& samples) {
  return Echo(track, 0, gain, samples);
}

// A crescendo (or diminuendo) bar by bar: the first bar `from` times as
// loud, the last `to` times, the bars between in even steps of decibels.
// Notes without a volume are given their sample's own first.
Track Ramp(const Track& track, double from, double to, const std::vector<modwriter::Sample>& samples) {
  const std::size_t bars = track.size() / kBar;
  Track out;
  for (std::size_t b = 0; b < bars; ++b) {
    const double gain =
        bars < 2 ? to : from * std::pow(to / from, static_cast<double>(b) / static_cast<double>(bars - 1));
    const Track bar(track.begin() + static_cast<long>(b * kBar), track.begin() + static_cast<long>((b + 1) * kBar));
    out = out + Louder(bar, gain, samples);
  }
  return out;
}

std::vector<Track> Ramp(std::vector<Track> tracks, double from, double to,
                        const std::vector<modwriter::Sample>& samples) {
  for (Track& track : tracks) track = Ramp(track, from, to, samples);
  return tracks;
}

modwriter::Sample Named(modwriter::Sample sample, int volume) {
  sample.volume = static_cast<std::uint8_t>(volume);
  return sample;
}

// Swing as trackers of the time played it: the rows alternate between a
// longer and a shorter speed, so every channel's odd sixteenths come late
// together and nothing written on one row flams. The speed commands go in
// the first channel, the kick's, which carries no other effect.
void Swing(modwriter::Song& song, int long_ticks, int short_ticks) {
  song.initial_speed = static_cast<std::uint8_t>(long_ticks);
  for (modwriter::Pattern& pattern : song.patterns) {
    for (int row = 0; row < modwriter::kRowsPerPattern; ++row) {
      Cell& cell = pattern.at(row, 0);
      if (cell.effect != 0) throw std::logic_error("the swing channel carries an effect");
      cell.effect = 'A';
      cell.param = static_cast<std::uint8_t>(row % 2 == 0 ? long_ticks : short_ticks);
    }
  }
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
  double hats_gain = 1.0;  // how far the hats sit under the rest of the kit
};

// The four drum tracks of a run of bars. A bar played twice is the same
// bar twice: the life is in the accents, ghosts and fills written down.
std::vector<Track> Drums(const Kit& kit, const std::vector<DrumBar>& bars, double gain) {
  std::vector<Track> lanes(4);
  for (const DrumBar& bar : bars) {
    const char* lane_text[] = {bar.kick, bar.snare, bar.hats, bar.perc};
    for (int lane = 0; lane < 4; ++lane) {
      const std::string text = lane_text[lane];
      if (text.size() != kBar) throw std::logic_error("drum bar is not sixteen rows: " + text);
      for (int row = 0; row < kBar; ++row) {
        const char hit = text[static_cast<std::size_t>(row)];
        Cell cell;
        const double lane_gain = lane == 2 ? gain * kit.hats_gain : gain;
        auto vol = [&](int v) { return static_cast<int>(std::lround(v * lane_gain)); };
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
        lanes[static_cast<std::size_t>(lane)].push_back(cell);
      }
    }
  }
  return lanes;
}

// Phrases of eight bars, `times` of them: `groove` three times and a
// `turn`, then `groove` three times and a `fill` into what follows.
std::vector<DrumBar> Phrases(int times, const DrumBar& groove, const DrumBar& turn, const DrumBar& fill) {
  std::vector<DrumBar> bars;
  for (int i = 0; i < times; ++i) bars.insert(bars.end(), {groove, groove, groove, turn, groove, groove, groove, fill});
  return bars;
}

// `a` and then `b`.
template <typename T>
std::vector<T> Join(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- pitched parts ------------------------------------------------------------

// Bass under the chords from figures of steps and lengths, one laid over
// each bar in turn: R root (or the bass note a slash chord names), O its
// octave, F the chord's fifth above it, T the tone a step below the next
// chord's root (a walk), - a rest. Upper case is accented, lower case a
// lighter note that starts a little into the pluck. Each step plays the
// chord that sounds where it starts; a chord may change only where a step
// starts.
Track Bass(const Changes& changes, int instrument, const std::vector<std::string>& figures, double gain, int lowest,
           const std::vector<int>& scale) {
  auto in_scale = [&](int note) { return std::find(scale.begin(), scale.end(), note % 12) != scale.end(); };
  Track track;
  for (std::size_t b = 0; b < changes.size(); ++b) {
    const std::string& figure = figures[b % figures.size()];
    Track bar;
    int row = 0;
    for (std::size_t i = 0; i + 1 < figure.size(); i += 2) {
      const char step = figure[i];
      const int rows = figure[i + 1] - '0';
      for (int inside = row + 1; inside < row + rows; ++inside)
        if (ChangesAt(changes[b], inside)) throw std::logic_error("a chord changes inside a bass step");
      const Chord& chord = At(changes[b], row);
      const int root = NoteFrom(chord.BassClass(), lowest);
      row += rows;
      const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(step)));
      if (lower == '-') {
        bar = bar + Rest(rows);
        continue;
      }
      int note = root;
      if (lower == 'o') note = root + 12;
      if (lower == 'f') note = NoteFrom((chord.root + 7) % 12, root);
      if (lower == 't') {
        const int next_root = NoteFrom(Next(changes, b, row - rows).BassClass(), lowest);
        const int side = next_root > root ? -1 : 1;
        note = in_scale(next_root + side) ? next_root + side : next_root + 2 * side;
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

// One figure for every bar of a phrase of `count`, and another for its
// last bar, which walks into the next phrase.
std::vector<std::string> Figures(int count, const std::string& figure, const std::string& last) {
  std::vector<std::string> figures(static_cast<std::size_t>(count), figure);
  figures.back() = last;
  return figures;
}

// Chip-style chords: the root struck in `rhythm` (x on, - off, one row each)
// and on every change of chord, with the arpeggio command running on every
// row, and the part swaying across the stereo field bar by bar.
Track Arpeggios(const Changes& changes, int instrument, double gain, std::string_view rhythm, int lowest, int sway) {
  Track track;
  for (std::size_t b = 0; b < changes.size(); ++b) {
    for (int row = 0; row < kBar; ++row) {
      const Chord& chord = At(changes[b], row);
      const int root = NoteFrom(chord.root, lowest);
      const int param = chord.intervals[1] << 4 | chord.intervals[2];
      Cell cell;
      const char hit = rhythm[static_cast<std::size_t>(row) % rhythm.size()];
      if (hit != '-' || ChangesAt(changes[b], row))
        cell = Note(root, instrument, static_cast<int>(std::lround((row % 4 == 0 ? 34 : 26) * gain)));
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
// that the sound is struck only once: each chord takes the chord tone
// nearest the line's last note, preferring the one `voice` steps up the chord.
struct Glide {
  int last = 0;           // the note the line holds
  int low = 0, high = 0;  // the range it keeps to
  bool sounding = false;  // whether it still sounds from the section before
};

Track GlidingPad(const Changes& changes, int instrument, int volume, Glide& line, int voice) {
  Track track;
  for (const Bar& bar : changes) {
    for (int row = 0; row < kBar; ++row) {
      if (!ChangesAt(bar, row)) {
        track.push_back(line.sounding ? Effect('G', 0) : Cell{});
        continue;
      }
      const std::vector<int> tones = ChordTones(At(bar, row));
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
      track.push_back(line.sounding ? Note(best, 0, volume, 'G', 0x18) : Note(best, instrument, volume));
      line.sounding = true;
      line.last = best;
    }
  }
  return track;
}

// Fades the held line out over its last rows and lets it go.
Track PadEnd(Track pad, int fade_rows, Glide& line) {
  for (int r = 0; r < fade_rows; ++r) pad[pad.size() - static_cast<std::size_t>(fade_rows - r)] = Effect('D', 0x02);
  line.sounding = false;
  return pad;
}

// Chord samples, one for each kind of chord a part plays.
struct ChordSamples {
  int minor7 = 0, major7 = 0, dominant7 = 0;
  int For(const Chord& chord) const {
    if (chord.intervals == std::vector<int>{0, 3, 7, 10}) return minor7;
    if (chord.intervals == std::vector<int>{0, 4, 7, 11}) return major7;
    if (chord.intervals == std::vector<int>{0, 4, 7, 10}) return dominant7;
    throw std::logic_error("no chord sample for this chord");
  }
};

// Chord samples on two channels that take turns: each chord is struck on
// one while the other fades out the last, so no change of chord falls
// silent. `on` is the channel that holds the chord before, carried from
// section to section.
std::pair<Track, Track> CrossfadedChords(const Changes& changes, const ChordSamples& samples, int lowest, int volume,
                                         unsigned& on) {
  Track lanes[2];
  int since_change = 0;
  for (const Bar& bar : changes) {
    for (int row = 0; row < kBar; ++row, ++since_change) {
      if (ChangesAt(bar, row)) {
        on = 1 - on;
        since_change = 0;
      }
      const Chord& chord = At(bar, row);
      lanes[on].push_back(since_change == 0 ? Note(NoteFrom(chord.root, lowest), samples.For(chord), volume) : Cell{});
      Cell off;
      if (since_change < 6) off = Effect('D', 0x02);
      if (since_change == 6) off.note = modwriter::kNoteCut;
      lanes[1 - on].push_back(off);
    }
  }
  return {lanes[0], lanes[1]};
}

// A chord sample struck in a rhythm of pairs, strength (X loud, x soft,
// - rest) and length in rows, and softly on any change of chord that the
// rhythm leaves unstruck.
Track Chords(const Changes& changes, const ChordSamples& samples, std::string_view rhythm, int volume, int lowest) {
  std::vector<char> strength;
  for (std::size_t i = 0; i + 1 < rhythm.size(); i += 2) {
    strength.push_back(rhythm[i]);
    strength.insert(strength.end(), static_cast<std::size_t>(rhythm[i + 1] - '1'), '.');
  }
  if (strength.size() != kBar) throw std::logic_error("chord rhythm is not one bar");
  Track track;
  for (const Bar& bar : changes) {
    for (int row = 0; row < kBar; ++row) {
      char hit = strength[static_cast<std::size_t>(row)];
      if (ChangesAt(bar, row) && (hit == '.' || hit == '-')) hit = 'x';
      const Chord& chord = At(bar, row);
      if (hit == 'X' || hit == 'x')
        track.push_back(Note(NoteFrom(chord.root, lowest), samples.For(chord), hit == 'X' ? volume : volume * 2 / 3));
      else track.push_back(Cell{});
    }
  }
  return track;
}

// Broken chords in a rhythm of sixteen rows (X accented, x a note, - a rest):
// each note the next of the chord's tones from `lowest` up and back down,
// the pattern starting `shift` tones further on each bar of an eight-bar
// phrase and afresh with the next phrase.
Track Chimes(const Changes& changes, int instrument, int volume, int lowest, std::string_view rhythm, int shift) {
  if (rhythm.size() != kBar) throw std::logic_error("chime rhythm is not one bar");
  Track track;
  for (std::size_t b = 0; b < changes.size(); ++b) {
    int struck = shift * static_cast<int>(b % 8);
    for (int row = 0; row < kBar; ++row) {
      const char hit = rhythm[static_cast<std::size_t>(row)];
      if (hit == '-') {
        track.push_back(Cell{});
        continue;
      }
      std::vector<int> notes;
      for (int pc : ChordTones(At(changes[b], row))) notes.push_back(NoteFrom(pc, lowest));
      std::sort(notes.begin(), notes.end());
      notes.push_back(notes.front() + 12);
      for (std::size_t i = notes.size() - 2; i > 0; --i) notes.push_back(notes[i]);
      const int note = notes[static_cast<std::size_t>(struck++) % notes.size()];
      track.push_back(Note(note, instrument, hit == 'X' ? volume : volume * 3 / 4));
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
  kit.hats_gain = 0.8;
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
  const DrumBar kBuild2 = {"X...X...X..xX...", "....X..g....X..g", "CgcgCgcgCgcgCgo.", "....c.......c..c"};
  const DrumBar kBuildFill = {"X...X...X...X.x.", "....X...xxxxRRRR", "CgcgCgcgCgcg....", "....c...t.t.m.l."};
  const DrumBar kPeak = {"X...X...X...X..x", "....X..g....X..g", "C.oCC.oCC.oCC.oC", "....c.......c..."};
  const DrumBar kPeak2 = {"X...X...X..xX...", "....X.g.....X.gg", "CcoCCcoCCcoCCcoc", "....c..c....c..."};
  const DrumBar kPeakFill = {"X...X...X...X...", "....X..gxxrrRRRR", "C.oCC.oCC.o.....", "....c...t.m.l.l."};
  const DrumBar kBreakLate = {"X...............", "................", "c...c...c...c.o.", "................"};
  // The rise adds a layer every bar or two: kick, snare on the backbeat,
  // kick on every beat, snare in eighths, sixteenth hats and claps, the
  // snare in sixteenths, and a roll into the last chorus.
  const std::vector<DrumBar> kRise = {
      {"X.......X.......", "................", "c.c.c.c.c.c.c.c.", "................"},
      {"X.......X.......", "....x.......x...", "c.c.c.c.c.c.c.c.", "................"},
      {"X...X...X...X...", "....x.......x...", "C.c.C.c.C.c.C.c.", "................"},
      {"X...X...X...X...", "x.x.x.x.x.x.x.x.", "C.c.C.c.C.c.C.c.", "............c..."},
      {"X...X...X...X...", "x.x.x.x.x.x.x.x.", "CcCcCcCcCcCcCcCc", "....c.......c..."},
      {"X...X...X...X.x.", "x.x.x.x.x.x.xxxx", "CcCcCcCcCcCcCcCc", "..c.c.c...c.c.c."},
      {"X...X...X...X...", "xxxxxxxxxxxxxxxx", "CcCcCcCcCcCcCcCc", "....c...c...c..."},
      {"X...X...X...X.X.", "xxxxxxxxrrrrRRRR", "CcCcCcCcC.......", "............t.m."},
  };
  // The key change lands on an open hat, as on a crash.
  const DrumBar kKeyChange = {"X...X...X...X..x", "....X..g....X..g", "o..CC.oCC.oCC.oC", "............c..."};
  const DrumBar kLastHit = {"X...X...X...X...", "....X..g....X..g", "C.oCC.oCC.oCC.oC", "c...c...c...c..."};
  const DrumBar kLastFill = {"X.......X.......", "....X...xxrrRRRR", "C.o.C.o.C.......", "........t.m.l.l."};
  const DrumBar kOutro = {"X.......X.......", "....x.......x...", "c.g.c.g.c.g.c.o.", "................"};

  const auto intro = ParseChords({"F", "C/E", "Dm", "Bb", "F", "C/E", "Bb", "Gm C"});
  const auto verse = ParseChords({"F", "C/E", "Dm", "Bb", "F", "C", "Bb", "Gm C"});
  const auto verse2 = ParseChords({"F", "C/E", "Dm", "Bb", "Gm", "C", "F Dm", "Gm C"});
  const auto bridge = ParseChords({"Bb", "C", "Am", "Dm", "Bb", "C", "Dm C", "Bb C"});
  const auto bridge2 = ParseChords({"Bb", "C", "Am", "Dm", "Gm", "Am Bb", "Csus4 C", "C"});
  const auto chorus = ParseChords({"F", "Am", "Dm", "Bb C", "F", "C/E", "Dm", "Bb C"});
  const auto chorus2 = ParseChords({"F", "Am", "Dm", "Bb C", "Gm", "Bb C", "F Dm", "Gm C"});
  const auto breakdown = ParseChords({"Dm", "Bb", "F", "C/E", "Dm", "Bb", "Gm", "Bb C"});
  const auto climb = ParseChords({"Dm", "Bb", "F", "C", "Dm", "Bb", "Gm Am", "Bb C"});
  // The last chorus a whole tone up, in G, with four bars of its own to close.
  constexpr int kLift = 2;
  const auto last = Transposed(chorus + chorus2, kLift) + ParseChords({"Em", "C D", "G", "G"});
  const auto outro = ParseChords({"C", "F", "Dm", "Bb", "F", "C/E", "Bb", "Gm C"});
  const int kBassLow = N("E-2");
  const std::vector<int> kScale = {5, 7, 9, 10, 0, 2, 4};      // F major
  const std::vector<int> kLiftScale = {7, 9, 11, 0, 2, 4, 6};  // G major

  // A section is its twelve tracks; the drums come as four.
  auto Section = [&](const std::string& name, std::vector<Track> drums, Track bass_track, Track arp_track,
                     Track lead_track, double echo_gain, Track pad_a, Track pad_b, Track bell_track) {
    s.Section(name, Lineup(std::move(drums), std::move(bass_track), std::move(arp_track), lead_track, echo_gain,
                           std::move(pad_a), std::move(pad_b), bell_track, 0.5, samples));
  };
  // The strings keep below the lead: the upper voice round the fourth
  // octave's top, the lower one under it.
  Glide upper{N("A-4"), N("G-4"), N("E-5"), false};
  Glide lower{N("F-4"), N("A-3"), N("F-4"), false};

  // Intro: hats and a gliding string chord, the arpeggio drifting across;
  // the bass comes in half way.
  Section("intro",
          Drums(kit, {kRest, kRest, kIntroHats, kIntroHats, kIntroHats, kIntroHats, kIntroHats, kIntroFill}, 0.8),
          Rest(4 * kBar) + Bass(Slice(intro, 4, 8), bass, {"R6r2F4O4"}, 0.8, kBassLow, kScale),
          Arpeggios(intro, arp, 0.7, "x-x-x--x-x-x-x--", N("F-4"), 24), {}, 0, GlidingPad(intro, pad, 26, upper, 1),
          GlidingPad(intro, pad, 22, lower, 0), {});

  // The verse: a hook of two bars that comes back every four, pushed
  // across the beat on its swung sixteenths.
  const Track tune_a = Bars({"C-5:3 A-4:3 C-5:2 F-5:4 E-5:2 F-5:2",      //
                             "G-5:6 E-5:2 C-5:5 ^^ D-5:2",               //
                             ".:2 F-5:2 A-5:3 G-5:3 F-5:2 E-5:2 D-5:2",  //
                             "F-5:6 .H23:4 D-5:3 C-5:3",                 //
                             "C-5:3 A-4:3 C-5:2 F-5:4 E-5:2 F-5:2",      //
                             "G-5:6 A-5:2 G-5:3 E-5:3 C-5:2",            //
                             "D-5:4 F-5:4 Bb5:3 A-5:3 G-5:2",            //
                             "Bb5:4 A-5:2 G-5:2 E-5:6 ^^ .",             //
                             "C-5:3 A-4:3 C-5:2 F-5:4 E-5:2 F-5:2",      //
                             "G-5:6 E-5:2 C-5:5 ^^ D-5:2",               //
                             ".:2 F-5:2 A-5:3 G-5:3 F-5:2 E-5:2 D-5:2",  //
                             "F-5:4 D-5:2 Bb4:4 .H23:2 C-5:2 D-5:2",     //
                             "G-5:3 Bb5:3 D-6:2 C-6:4 Bb5:2 A-5:2",      //
                             "G-5:6 .H23:4 E-5:3 G-5:3",                 //
                             "A-5:4 F-5:4 D-5:3 F-5:3 A-5:2",            //
                             "G-5:4 F-5:2 E-5:2 C-5:6 ^^ ."},
                            lead);
  Section("A", Drums(kit, Phrases(2, kVerse, kVerse2, kVerseFill), 0.82),
          Bass(verse + verse2, bass, Figures(8, "R2o2R2o2R2o2R2o2", "R2o2R2o2F2o2T2o2"), 0.8, kBassLow, kScale),
          Arpeggios(Slice(verse + verse2, 0, 15), arp, 0.78, "x--x--x-x--x--x-", N("F-4"), 16) +
              Arpeggios(Slice(verse2, 7, 8), arp, 0.78, "x--x--x-x-x-x-x-", N("F-4"), 16),
          Louder(tune_a, 0.85, samples), 0.42, GlidingPad(verse + verse2, pad, 22, upper, 1),
          GlidingPad(verse + verse2, pad, 18, lower, 0), {});

  const Track tune_b = Bars({"D-5:3 F-5:3 Bb5:2 F-5:4 G-5:2 F-5:2",      //
                             "E-5:6 .H23:4 G-5:3 C-6:3",                 //
                             ".:2 A-5:2 G-5:2 E-5:2 A-5:3 C-6:3 E-6:2",  //
                             "D-6:6 .H23:4 C-6:3 A-5:3",                 //
                             "Bb5:3 D-6:3 Bb5:2 F-5:4 G-5:2 A-5:2",      //
                             "G-5:6 .H23:2 E-5:2 G-5:3 C-6:3",           //
                             "D-6:4 C-6:2 A-5:2 G-5:3 E-5:3 G-5:2",      //
                             "F-5:4 D-5:2 F-5:2 E-5:4 G-5:2 C-6:2",      //
                             "F-5:3 Bb5:3 D-6:2 C-6:4 Bb5:2 A-5:2",      //
                             "G-5:6 .H23:4 C-6:3 E-6:3",                 //
                             ".:2 C-6:2 A-5:2 E-5:2 A-5:3 C-6:3 D-6:2",  //
                             ".:4 C-6:2 A-5:2 F-5:3 A-5:3 D-6:2",        //
                             ".:2 Bb5:2 G-5:2 D-5:2 G-5:3 Bb5:3 D-6:2",  //
                             "C-6:4 A-5:2 E-5:2 F-5:3 Bb5:3 D-6:2",      //
                             "C-6:6 Bb5:2 C-6:3 D-6:3 E-6:2",            //
                             "E-6:4 .H24:4 D-6:2 C-6:2 Bb5:2 G-5:2"},
                            lead);
  Section("B", Drums(kit, Phrases(2, kBuild, kBuild2, kBuildFill), 0.92),
          Bass(bridge + bridge2, bass, Figures(8, "R2R2O2R2F2R2O2R2", "R2R2O2R2F2R2O2T2"), 0.92, kBassLow, kScale),
          Arpeggios(bridge, arp, 0.9, "x-xx-xx-x-xx-xx-", N("F-4"), 20) +
              Arpeggios(bridge2, arp, 0.95, "xxxxxxxxxxxxxxxx", N("F-4"), 20),
          Louder(tune_b, 0.9, samples), 0.42, GlidingPad(bridge + bridge2, pad, 26, upper, 1),
          GlidingPad(bridge + bridge2, pad, 22, lower, 2), {});

  // The chorus: a hook in the fifth octave that the second half brings back
  // and then lifts; the bell only answers it, on the off-beats and below it.
  const std::vector<std::string> hook = {
      "A-5:3 A-5:3 C-6:2 A-5:2 G-5:2 F-5:4",   //
      "G-5:3 E-5:3 A-5:6 .H23:2 G-5:2",        //
      "F-5:3 F-5:3 A-5:2 F-5:2 E-5:2 D-5:4",   //
      "D-5:3 F-5:3 Bb5:2 C-6:6 .H23:2",        //
      "A-5:3 A-5:3 C-6:2 A-5:2 G-5:2 F-5:4",   //
      "E-5:3 G-5:3 C-6:2 .H23:4 D-6:2 C-6:2",  //
      "A-5:3 A-5:3 F-5:2 D-5:2 E-5:2 F-5:4",   //
      "Bb5:4 A-5:2 G-5:2 E-5:3 G-5:3 C-6:2",   //
      ".:3 A-5:3 C-6:2 A-5:2 G-5:2 F-5:4",     //
      "G-5:3 E-5:3 A-5:6 .H23:2 G-5:2",        //
      "F-5:3 F-5:3 A-5:2 F-5:2 E-5:2 D-5:4",   //
      "D-5:3 F-5:3 Bb5:2 D-6:2 C-6:2 E-6:4",   //
  };
  const Track tune_c = Bars(hook, lead) + Bars({"D-6:3 Bb5:3 G-5:2 Bb5:2 A-5:2 G-5:4",  //
                                                "F-5:3 D-5:3 F-5:2 G-5:3 A-5:3 Bb5:2",  //
                                                "A-5:4 C-6:2 A-5:2 F-5:3 A-5:3 D-6:2",  //
                                                "C-6:4 Bb5:2 A-5:2 G-5:4 .H24:2 ^^ ."},
                                               lead);
  Section("C", Drums(kit, Phrases(2, kPeak, kPeak2, kPeakFill), 0.9),
          Bass(chorus + chorus2, bass, Figures(8, "R2o2R2O2r2o2R2O2", "R2o2R2O2r2o2F2T2"), 1.0, kBassLow, kScale),
          Arpeggios(chorus + chorus2, arp, 0.85, "xx-xxx-xxx-xxx-x", N("F-4"), 24), Louder(tune_c, 0.9, samples), 0.45,
          GlidingPad(chorus + chorus2, pad, 28, upper, 1), GlidingPad(chorus + chorus2, pad, 24, lower, 2),
          Chimes(chorus + chorus2, bell, 18, N("A-4"), "--x---x---x---x-", 1));

  // Breakdown: the band leaves the strings, a soft bass and a bell playing
  // broken chords with its echo; a kick and hats creep back in.
  const Track bells = Bars({"D-5:2 A-4:2 F-5:2 A-4:2 D-5:2 A-4:2 E-5:2 F-5:2",  //
                            "D-5:2 Bb4:2 F-5:2 Bb4:2 D-5:2 Bb4:2 C-5:2 D-5:2",  //
                            "C-5:2 A-4:2 F-5:2 A-4:2 C-5:2 A-4:2 G-5:2 F-5:2",  //
                            "E-5:2 C-5:2 G-5:2 C-5:2 E-5:2 G-5:2 C-6:4",        //
                            "D-5:2 A-4:2 F-5:2 A-4:2 D-5:2 F-5:2 A-5:2 F-5:2",  //
                            "D-5:2 Bb4:2 F-5:2 Bb4:2 D-5:4 C-5:2 Bb4:2",        //
                            "Bb4:2 G-4:2 D-5:2 G-4:2 Bb4:2 D-5:2 G-5:4",        //
                            "D-5:2 Bb4:2 F-5:2 Bb4:2 E-5:2 C-5:2 G-5:2 C-6:2"},
                           bell);
  Section("break", Drums(kit, {kRest, kRest, kRest, kRest, kBreakLate, kBreakLate, kBreakLate, kIntroFill}, 0.45),
          Bass(breakdown, bass, {"R8-4F2O2"}, 0.4, kBassLow, kScale), {}, {}, 0,
          GlidingPad(breakdown, pad, 20, upper, 1), GlidingPad(breakdown, pad, 16, lower, 2),
          Louder(bells, 0.35, samples));

  // The rise climbs out of it bar by bar: a layer more each bar and the
  // whole band louder, the arpeggio from the second bar, the lead from the
  // third.
  const Track rising = Rest(2 * kBar) + Bars({"C-5:8 A-4:4 C-5:4",                    //
                                              "E-5:8 C-5:4 E-5:4",                    //
                                              "A-4:4 D-5:4 F-5:4 A-5:4",              //
                                              "Bb4:4 D-5:4 F-5:4 Bb5:4",              //
                                              "G-5:3 Bb5:3 D-6:2 A-5:3 C-6:3 E-6:2",  //
                                              "D-6:4 .H23:4 C-6:4 .H23:2 ^^ ."},
                                             lead);
  Section(
      "rise", Ramp(Drums(kit, kRise, 0.9), 0.65, 1.0, samples),
      Ramp(Bass(climb, bass, Join(std::vector<std::string>(5, "R4R4R4R4"), {3, "R2R2R2R2R2R2R2R2"}), 0.9, kBassLow,
                kScale),
           0.65, 1.0, samples),
      Ramp(Rest(kBar) + Arpeggios(Slice(climb, 1, 8), arp, 0.9, "x-x-x-x-x-x-x-x-", N("F-4"), 28), 0.55, 1.0, samples),
      Ramp(Louder(rising, 0.85, samples), 0.45, 1.0, samples), 0.5,
      Ramp(GlidingPad(climb, pad, 26, upper, 1), 0.8, 1.1, samples),
      Ramp(GlidingPad(climb, pad, 22, lower, 2), 0.8, 1.1, samples), {});

  // The last chorus, a whole tone up: the hook returns, a bell counter-line
  // moves an octave under it on the second and fourth beats, and four bars
  // of its own close it on a long high G.
  const Track tune_last = Transposed(Bars(hook, lead), kLift) + Bars({"E-6:3 C-6:3 A-5:2 C-6:2 B-5:2 A-5:4",  //
                                                                      "G-5:3 E-5:3 G-5:2 A-5:3 B-5:3 C-6:2",  //
                                                                      "B-5:4 D-6:2 B-5:2 G-5:3 B-5:3 E-6:2",  //
                                                                      "E-6:4 C-6:2 A-5:2 F#5:3 A-5:3 D-6:2",  //
                                                                      ".:4 B-5:2 G-5:2 E-5:4 G-5:2 B-5:2",    //
                                                                      "C-6:3 E-6:3 G-6:2 F#6:3 E-6:3 D-6:2",  //
                                                                      "D-6:3 B-5:3 G-5:2 B-5:3 D-6:3 G-6:2",  //
                                                                      ".:4 .H34:8 .D04:4"},
                                                                     lead);
  const Track counter = Bars({".:4 B-4:6 A-4:2 G-4:4",  //
                              ".:4 F#4:6 A-4:2 B-4:4",  //
                              ".:4 G-4:6 B-4:2 E-5:4",  //
                              ".:4 E-5:4 D-5:4 C-5:4",  //
                              ".:4 B-4:6 C-5:2 D-5:4",  //
                              ".:4 A-4:6 F#4:2 D-4:4",  //
                              ".:4 E-4:6 G-4:2 B-4:4",  //
                              ".:4 C-5:4 A-4:4 F#4:4",  //
                              ".:4 B-4:6 A-4:2 G-4:4",  //
                              ".:4 F#4:6 A-4:2 B-4:4",  //
                              ".:4 G-4:6 B-4:2 E-5:4",  //
                              ".:4 E-5:4 D-5:4 C-5:4",  //
                              ".:4 C-5:6 B-4:2 A-4:4",  //
                              ".:4 G-4:4 A-4:4 F#4:4",  //
                              ".:4 D-5:4 B-4:4 G-4:4",  //
                              ".:4 E-5:4 F#5:4 A-4:4",  //
                              ".:4 G-4:6 B-4:2 E-5:4",  //
                              ".:4 E-5:4 F#4:4 A-4:4",  //
                              ".:4 B-4:4 D-5:4 G-5:4",  //
                              ".:16"},
                             bell);
  std::vector<DrumBar> last_drums = Join(Phrases(2, kPeak, kPeak2, kPeakFill), {kPeak, kPeak2, kLastHit, kLastFill});
  last_drums.front() = kKeyChange;
  Section("C2", Drums(kit, last_drums, 1.0),
          Bass(last, bass, Figures(8, "R2o2R2O2r2o2R2O2", "R2o2R2O2r2o2F2T2"), 1.0, kBassLow, kLiftScale),
          Arpeggios(Slice(last, 0, 16), arp, 1.0, "xx-xxx-xxx-xxx-x", N("F-4"), 28) +
              Arpeggios(Slice(last, 16, 20), arp, 1.0, "xxxxxxxxxxxxxxxx", N("F-4"), 28),
          Louder(tune_last, 1.1, samples), 0.5, GlidingPad(last, pad, 32, upper, 0),
          GlidingPad(last, pad, 28, lower, 1), Louder(counter, 0.7, samples));

  // Outro: home to F by its dominant; the band thins out back to the
  // intro's hats and strings, the strings settling into the intro's voicing,
  // so that its last bars are the intro's own.
  upper.last = N("A-4");
  lower.last = N("F-4");
  const Track farewell = Bars({"E-5:3 G-5:3 C-6:2 .H23:6 ^^ .",        //
                               "C-5:3 A-4:3 C-5:2 F-5:4 E-5:2 F-5:2",  //
                               "A-5:4 F-5:2 D-5:2 F-5:4 .H23:4",       //
                               "D-5:8 .D02:3 ^^ .:4", ".:16", ".:16", ".:16", ".:16"},
                              lead);
  Section("outro", Drums(kit, {kOutro, kOutro, kOutro, kOutro, kIntroHats, kIntroHats, kIntroHats, kIntroFill}, 0.78),
          Bass(outro, bass, {"R6r2F4O4"}, 0.78, kBassLow, kScale),
          Arpeggios(outro, arp, 0.7, "x-x-x--x-x-x-x--", N("F-4"), 24), Louder(farewell, 0.75, samples), 0.45,
          PadEnd(GlidingPad(outro, pad, 26, upper, 1), 8, upper),
          PadEnd(GlidingPad(outro, pad, 22, lower, 0), 8, lower), {});

  for (const char* name : {"intro", "A", "B", "C", "break", "rise", "C2", "outro"}) s.Play(name);
  Piece piece{s.Finish(), s.Form(), {"A", "B", "C", "C2"}, {8, 9}};
  Swing(piece.song, 7, 5);
  Scale(piece.song, 0.87);  // as loud as the evening piece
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
  const int bass = s.Add(Named(synth::PluckBass("round bass", 0.32, 1.6), 60));
  const std::vector<int> m7 = {0, 3, 7, 10};
  const std::vector<int> maj7 = {0, 4, 7, 11};
  const std::vector<int> dom7 = {0, 4, 7, 10};
  const double piano_limit = synth::BandLimitHz(synth::kMiddleC, N("D#5"));
  ChordSamples piano;
  piano.minor7 = s.Add(Named(synth::FmTone("e.piano m7", 1.0, 1.9, 0.9, 2.2, m7, piano_limit), 34));
  piano.major7 = s.Add(Named(synth::FmTone("e.piano maj7", 1.0, 1.9, 0.9, 2.2, maj7, piano_limit), 34));
  piano.dominant7 = s.Add(Named(synth::FmTone("e.piano 7", 1.0, 1.9, 0.9, 2.2, dom7, piano_limit), 34));
  synth::Envelope flute_env{0.05, 0.15, 0.85, 0.05};
  std::vector<synth::Partial> flute_partials = {{1, 1.0}, {2, 0.3}, {3, 0.14}, {4, 0.07}, {5, 0.04}, {6, 0.02}};
  const int flute = s.Add(Named(synth::Additive("flute", flute_partials, 523.25,
                                                std::min(9900.0, synth::BandLimitHz(523.25, N("A-6"))), flute_env, 4),
                                44));
  synth::Envelope pad_env{0.08, 0.0, 1.0, 0.2};
  const double pad_limit = std::min(6000.0, synth::BandLimitHz(220.0, N("B-3")));
  auto PadSample = [&](const char* name, const std::vector<int>& chord) {
    return s.Add(
        Named(synth::Additive(name, synth::ChordPartials(chord, 8, 1.5), 220.0, pad_limit, pad_env, 9, 32768), 26));
  };
  ChordSamples pad;
  pad.minor7 = PadSample("pad m7", m7);
  pad.major7 = PadSample("pad maj7", maj7);
  const int glass = s.Add(
      Named(synth::FmTone("glass bell", 3.5, 1.6, 0.6, 1.5, {0}, synth::BandLimitHz(1046.5, N("E-7")), 1046.5), 30));
  pad.dominant7 = PadSample("pad 7", dom7);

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
  const DrumBar kFull = {"X.....g.x..g..g.", "....X..g....X.gg", "CggcCggcCggcCgoc", "..c.....c.....c."};
  const DrumBar kFull2 = {"X.....g.x.x...g.", "....X.g.....X..g", "CggcCggcCggcCgoc", "..c.....c...c..c"};
  const DrumBar kHush = {"X...............", "................", "c...c...c...c.o.", "................"};

  // Phrases end on the dominant, E7, or turn round through it; chords
  // change inside the bar where the line asks for it.
  const auto intro = ParseChords({"Am7", "Fmaj7", "Dm7", "Em7", "Am7", "Fmaj7", "Dm7", "E7"});
  const auto verse = ParseChords({"Am7", "Fmaj7", "Dm7", "Em7", "Am7", "Fmaj7", "Dm7", "Fmaj7 E7"});
  const auto verse2 = ParseChords({"Am7", "Fmaj7", "Dm7", "Em7 Am7", "Fmaj7", "Em7", "Dm7", "Fmaj7 E7"});
  const auto chorus = ParseChords({"Fmaj7", "Em7", "Dm7", "Cmaj7 Am7", "Fmaj7", "Em7 Am7", "Dm7", "E7"});
  const auto chorus2 = ParseChords({"Fmaj7", "Em7", "Dm7", "Cmaj7 Am7", "Fmaj7", "Em7 Am7", "Dm7 E7", "Am7"});
  const auto returning = ParseChords({"Am7", "Fmaj7 Dm7", "G7", "Em7 Am7", "Fmaj7", "Em7", "Dm7", "Fmaj7 E7"});
  const auto interlude = ParseChords({"Am7", "Fmaj7", "Dm7", "Em7", "Am7", "Fmaj7", "Dm7", "E7"});
  const auto outro = ParseChords({"Am7", "Fmaj7", "Dm7", "Em7", "Am7", "Fmaj7", "Dm7", "E7"});
  const int kBassLow = N("E-2");
  const std::vector<int> kScale = {9, 11, 0, 2, 4, 5, 7};  // A minor
  const int kPadLow = N("C-3");                            // the pad lives below the piano ...
  const int kPianoLow = N("E-4");                          // ... the piano above it, the flute above both

  auto Section = [&](const std::string& name, std::vector<Track> drums, Track bass_track, Track piano_track,
                     Track melody, std::pair<Track, Track> pads, Track bell_track) {
    s.Section(name, Lineup(std::move(drums), std::move(bass_track), std::move(piano_track), melody, 0.5,
                           std::move(pads.first), std::move(pads.second), bell_track, 0.55, samples));
  };
  unsigned pad_lane = 1;
  auto Pads = [&](const Changes& changes, int volume) {
    return CrossfadedChords(changes, pad, kPadLow, volume, pad_lane);
  };
  auto Piano = [&](const Changes& changes, std::string_view rhythm, int volume) {
    return Chords(changes, piano, rhythm, volume, kPianoLow);
  };

  // Intro: piano and pad alone, the shaker and a glass bell joining. Its
  // second half comes back at the end of the outro, so the piece comes
  // round to where it began.
  const Track glints =
      Rest(4 * kBar) +
      Bars({"E-6:4 C-6:4 A-5:8", "A-5:4 C-6:4 E-6:8", "F-6:4 D-6:4 A-5:8", "G#5:4 B-5:4 E-6:8"}, glass);
  Section("intro", Drums(kit, {kRest, kRest, kShake, kShake, kShake, kShake, kShake, kShakeEnd}, 0.7),
          Rest(4 * kBar) + Bass(Slice(intro, 4, 8), bass, {"R8F8"}, 0.7, kBassLow, kScale), Piano(intro, "X6-4x6", 28),
          {}, Pads(intro, 30), Louder(glints, 0.7, samples));

  // The verse: the flute comes in late on a swung sixteenth, breathes at
  // the ends of its phrases and leans across the bar lines into the next chord.
  const Track melody_a = Bars({".:3 E-5 A-5:6 G-5:3 E-5:3",              //
                               "F-5:6 .H12:4 E-5:2 C-5:3 ^^",            //
                               ".:2 D-5 F-5:3 A-5:4 C-6:2 A-5:4",        //
                               "G-5:6 .H12:4 B-4:3 D-5:2 E-5",           //
                               ".:4 .H12:2 A-5:3 G-5:3 E-5:2 C-5:2",     //
                               "D-5:3 C-5:3 A-4:6 .H12:3 ^^",            //
                               ".:2 A-4 D-5:3 F-5:2 E-5:2 F-5:2 A-5:4",  //
                               "G-5:4 F-5:2 E-5:2 G#5:3 B-5:3 ^^ .",     //
                               "A-5:6 .H12:4 C-6:3 B-5:3",               //
                               "A-5:3 G-5:3 F-5:2 E-5:4 C-5:3 ^^",       //
                               ".:2 D-5 F-5:3 A-5:4 D-6:2 C-6:4",        //
                               "B-5:4 G-5:2 E-5:2 C-6:3 B-5:3 A-5:2",    //
                               ".:3 C-6:3 E-6:2 D-6:2 C-6:2 A-5:4",      //
                               "B-5:6 .H12:4 G-5:3 E-5:2 ^^",            //
                               ".:2 F-5 A-5:3 C-6:4 B-5:2 A-5:4",        //
                               "G-5:4 F-5:2 E-5:2 D-5:3 B-4:3 E-5:2"},
                              flute);
  Section("verse", Drums(kit, Phrases(2, kSoft, kSoft2, kSoftFill), 0.65),
          Bass(verse + verse2, bass, Figures(8, "R6r2F6O2", "R6r2F4T4"), 0.75, kBassLow, kScale),
          Piano(verse, "X6-2x8", 28) + Piano(verse2, "X6x2x8", 28), Louder(melody_a, 0.75, samples),
          Pads(verse + verse2, 24), {});

  // The chorus: a hook of three bars, one figure stepping down the chords,
  // that comes back in the second half, which then reaches further.
  const std::vector<std::string> hook = {".:2 A-5 C-6:5 A-5:2 E-6:6",  //
                                         ".:2 G-5 B-5:5 G-5:2 D-6:6",  //
                                         ".:2 F-5 A-5:5 F-5:2 C-6:4 A-5:2"};
  const Track melody_c = Bars(hook, flute) +
                         Bars({"B-5:3 G-5:3 E-5:2 .H12:6 ^^ .",        //
                               ".:2 A-5 C-6:5 A-5:2 E-6:6",            //
                               ".:2 G-5 B-5:5 C-6:2 E-6:4 D-6:2",      //
                               "C-6:3 A-5:3 F-5:2 A-5:3 D-6:3 C-6:2",  //
                               "B-5:6 .H13:4 G#5:3 ^^ .:2"},
                              flute) +
                         Bars(hook, flute) +
                         Bars({"E-6:3 D-6:3 C-6:2 .H12:4 B-5:2 G-5:2",  //
                               "A-5:3 C-6:3 F-6:2 E-6:4 C-6:2 A-5:2",   //
                               "G-5:4 B-5:2 E-6:2 C-6:3 B-5:3 A-5:2",   //
                               "F-5:3 A-5:3 D-6:2 B-5:3 G#5:3 E-5:2",   //
                               "A-5:6 .H12:6 .D03:4"},
                              flute);
  Section("chorus", Drums(kit, Phrases(2, kBeat, kBeat2, kBeatFill), 0.85),
          Bass(chorus + chorus2, bass, Figures(8, "R4r2F2O4F4", "R4r2F2O4T4"), 0.95, kBassLow, kScale),
          Piano(chorus + chorus2, "X4x2x2x4x4", 34), Louder(melody_c, 0.9, samples), Pads(chorus + chorus2, 32),
          Chimes(chorus + chorus2, glass, 22, N("A-5"), "x-x-x-x-x-x-x-x-", 1));

  // Interlude: the drums rest; a glass bell answers itself across the room.
  const Track bells = Bars({"A-5:2 C-6:2 E-6:4 D-6:4 C-6:4",  //
                            "A-5:8 G-5:4 E-5:4",              //
                            "F-5:2 A-5:2 D-6:4 C-6:4 A-5:4",  //
                            "B-5:8 G-5:8",                    //
                            "A-5:2 C-6:2 E-6:4 G-6:4 E-6:4",  //
                            "F-6:8 E-6:4 C-6:4",              //
                            "D-6:2 F-6:2 A-6:4 G-6:4 F-6:4",  //
                            "E-6:8 B-5:4 G#5:4"},
                           glass);
  Section("interlude", Drums(kit, {kRest, kRest, kRest, kRest, kHush, kHush, kHush, kShakeEnd}, 0.6),
          Bass(interlude, bass, {"R8-4F4"}, 0.7, kBassLow, kScale), Piano(interlude, "X8-8", 26), {},
          Pads(interlude, 30), Louder(bells, 0.85, samples));

  // The verse returns and grows: the flute takes its line higher, the
  // drums come back bar by bar, and a run carries it into the last chorus.
  const Track melody_r = Bars({".:3 E-5 A-5:2 C-6:2 E-6:6 D-6:2",       //
                               "C-6:3 A-5:3 F-5:2 .H12:4 A-5:2 C-6:2",  //
                               "D-6:6 .H12:2 F-6:3 E-6:3 D-6:2",        //
                               "B-5:4 G-5:2 E-5:2 A-5:3 C-6:3 E-6:2",   //
                               ".:2 F-6 E-6:5 C-6:2 A-5:6",             //
                               ".:2 G-5 B-5:3 E-6:2 G-6:4 E-6:4",       //
                               "F-6:3 E-6:3 D-6:2 C-6:3 A-5:3 F-5:2",   //
                               "E-5:4 G-5:2 A-5:2 B-5:3 D-6:3 E-6:2"},
                              flute);
  Section("return", Drums(kit, {kSoft, kSoft2, kSoft, kSoftFill, kBeat, kBeat2, kBeat, kBeatFill}, 0.85),
          Bass(returning, bass, Figures(8, "R4r2F2O4F4", "R4r2F2O4T4"), 0.9, kBassLow, kScale),
          Piano(returning, "X6x2x8", 32), Louder(melody_r, 0.9, samples), Pads(returning, 30),
          Chimes(returning, glass, 20, N("E-6"), "x---x---x---x---", 2));

  // The last chorus is the high point: the hook once more, then the flute
  // climbs past anything before it, to the A at the top of its range, with
  // the band at its fullest and the bell turning a counter-line under it.
  const Track melody_last = Bars(hook, flute) + Bars({"B-5:3 G-5:3 E-6:2 .H12:4 C-6:2 E-6:2",  //
                                                      ".:2 A-5 C-6:5 A-5:2 F-6:6",             //
                                                      ".:2 G-5 B-5:5 E-6:2 G-6:4 E-6:2",       //
                                                      "D-6:3 C-6:3 A-5:2 C-6:3 F-6:3 E-6:2",   //
                                                      "D-6:6 .H13:4 B-5:3 ^^ .:2",             //
                                                      ".:2 C-6 E-6:5 C-6:2 A-6:6",             //
                                                      ".:2 B-5 E-6:5 B-5:2 G-6:6",             //
                                                      ".:2 A-5 D-6:5 F-6:2 A-6:4 G-6:2",       //
                                                      "E-6:3 G-6:3 E-6:2 .H12:4 D-6:2 C-6:2",  //
                                                      "A-5:3 C-6:3 F-6:2 A-6:4 G-6:2 F-6:2",   //
                                                      "E-6:4 D-6:2 B-5:2 C-6:3 E-6:3 A-6:2",   //
                                                      ".:2 F-6 D-6:5 B-5:3 G#5:3 B-5:2",       //
                                                      "A-5:6 .H12:6 .D02:4"},
                                                     flute);
  const Track turns = Bars({".:8 A-5:4 C-6:4", ".:8 G-5:4 B-5:4", ".:8 F-5:4 A-5:4", ".:8 E-5:4 G-5:4",  //
                            ".:8 A-5:4 C-6:4", ".:8 B-5:4 E-5:4", ".:8 A-5:4 D-6:4", ".:8 B-5:4 G#5:4",  //
                            ".:8 C-6:4 E-6:4", ".:8 B-5:4 G-5:4", ".:8 A-5:4 F-5:4", ".:8 G-5:4 E-5:4",  //
                            ".:8 C-6:4 A-5:4", ".:8 G-5:4 C-6:4", ".:8 F-5:4 E-5:4", ".:8 E-5:4 C-5:4"},
                           glass);
  Section("last chorus", Drums(kit, Phrases(2, kFull, kFull2, kBeatFill), 1.0),
          Bass(chorus + chorus2, bass, Figures(8, "R4r2F2O4F4", "R4r2F2O4T4"), 1.0, kBassLow, kScale),
          Piano(chorus + chorus2, "X4x2x2x4x2x2", 38), Louder(melody_last, 1.05, samples), Pads(chorus + chorus2, 36),
          Louder(turns, 0.9, samples));

  // Outro: the flute sighs out, the drums drop away, and the intro's last
  // bars lead round to the top.
  const Track farewell = Bars({".:3 E-5 A-5:6 G-5:3 E-5:3",   //
                               "F-5:6 .H12:6 E-5:4",          //
                               ".:2 D-5 F-5:3 A-5:4 G-5:6",   //
                               "E-5:4 .H12:4 .D04:3 ^^ .:4",  //
                               ".:16", ".:16", ".:16", ".:16"},
                              flute);
  Section("outro", Drums(kit, {kSoft, kSoft2, kSoft, kShake, kShake, kShake, kShake, kShakeEnd}, 0.7),
          Bass(outro, bass, {"R8F8"}, 0.7, kBassLow, kScale), Piano(outro, "X6-4x6", 28),
          Louder(farewell, 0.8, samples), Pads(outro, 28), Louder(glints, 0.7, samples));

  for (const char* name : {"intro", "verse", "chorus", "interlude", "return", "last chorus", "outro"}) s.Play(name);
  Piece piece{s.Finish(), s.Form(), {"verse", "chorus", "return", "last chorus"}, {8, 9}};
  Swing(piece.song, 8, 4);
  return piece;
}

}  // namespace tunes
