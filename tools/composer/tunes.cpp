#include "tunes.h"

#include <cmath>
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
  bool major_seventh = false;
};

Chord ParseChord(const std::string& symbol) {
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};
  Chord chord;
  std::size_t pos = 0;
  chord.root = kSemitones[symbol.at(pos++) - 'A'];
  if (pos < symbol.size() && symbol[pos] == 'b') chord.root = (chord.root + 11) % 12, ++pos;
  if (pos < symbol.size() && symbol[pos] == '#') chord.root = (chord.root + 1) % 12, ++pos;
  const std::string quality = symbol.substr(pos);
  if (quality == "m" || quality == "m7") chord.minor = true;
  else if (quality == "maj7") chord.major_seventh = true;
  else if (!quality.empty()) throw std::invalid_argument("chord " + symbol);
  return chord;
}

// The note of this pitch class at or just above `lowest`.
int NoteFrom(int pitch_class, int lowest) {
  int note = lowest - lowest % 12 + pitch_class;
  if (note < lowest) note += 12;
  return note;
}

Cell Note(int note, int instrument, int volume = -1, char effect = 0, int param = 0) {
  Cell cell;
  cell.note = static_cast<std::uint8_t>(note);
  cell.instrument = static_cast<std::uint8_t>(instrument);
  if (volume >= 0) cell.volume = static_cast<std::uint8_t>(volume);
  cell.effect = effect;
  cell.param = static_cast<std::uint8_t>(param);
  return cell;
}

// Bass figures over one bar: R root, O octave, F fifth, with a length in rows.
// Upper-case letters are accented.
Track BassBar(const Chord& chord, int instrument, std::string_view figure) {
  const int root = NoteFrom(chord.root, score::NoteNumber("E-2"));
  Track bar;
  for (std::size_t i = 0; i + 1 < figure.size(); i += 2) {
    const char step = figure[i];
    const int rows = figure[i + 1] - '0';
    int note = root;
    if (step == 'O' || step == 'o') note = root + 12;
    if (step == 'F' || step == 'f') note = root + 7;
    const bool accent = step >= 'A' && step <= 'Z';
    bar.push_back(Note(note, instrument, accent ? 56 : 44));
    bar = bar + Rest(rows - 1);
  }
  if (bar.size() != kBar) throw std::logic_error("bass figure is not one bar");
  return bar;
}

Track Bass(const std::vector<std::string>& chords, int instrument, std::string_view figure) {
  Track track;
  for (const auto& symbol : chords) track = track + BassBar(ParseChord(symbol), instrument, figure);
  return track;
}

// Chip-style chords: the root struck in a 3-3-2 rhythm with the arpeggio
// command running on every row.
Track Arpeggios(const std::vector<std::string>& chords, int instrument, int volume) {
  Track track;
  for (const auto& symbol : chords) {
    const Chord chord = ParseChord(symbol);
    const int root = NoteFrom(chord.root, score::NoteNumber("F-4"));
    const int param = chord.minor ? 0x37 : 0x47;
    for (int row = 0; row < kBar; ++row) {
      const int in_half = row % 8;
      Cell cell;
      if (in_half == 0 || in_half == 3 || in_half == 6)
        cell = Note(root, instrument, in_half == 0 ? volume : volume * 3 / 4);
      cell.effect = 'J';
      cell.param = static_cast<std::uint8_t>(param);
      track.push_back(cell);
    }
  }
  return track;
}

// Seventh-chord samples struck at the root: one sample per chord quality.
Track Chords(const std::vector<std::string>& chords, int minor_instrument, int major_instrument,
             std::string_view rhythm, int volume) {
  Track track;
  for (const auto& symbol : chords) {
    const Chord chord = ParseChord(symbol);
    const int root = NoteFrom(chord.root, score::NoteNumber("E-3"));
    const int instrument = chord.minor ? minor_instrument : major_instrument;
    // rhythm: pairs of strength (X loud, x soft, - rest) and length in rows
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

Track Bars(const std::vector<std::string>& bars, int instrument) {
  Track track;
  for (const auto& bar : bars) {
    Track parsed = Parse(bar, instrument);
    if (parsed.size() != kBar)
      throw std::logic_error("bar of " + std::to_string(parsed.size()) + " rows: " + bar);
    track = track + parsed;
  }
  return track;
}

modwriter::Sample Named(modwriter::Sample sample, int volume) {
  sample.volume = static_cast<std::uint8_t>(volume);
  return sample;
}

}  // namespace

// --- Napos oldal -------------------------------------------------------------

modwriter::Song Lively() {
  score::Score s("Napos oldal", kLivelyChannels, 6, 132);
  const int kick = s.Add(Named(synth::Kick("kick", 170, 48, 0.16), 64));
  const int snare = s.Add(Named(synth::Snare("snare", 190, 0.10), 56));
  const int clap = s.Add(Named(synth::Clap("clap"), 46));
  const int hat = s.Add(Named(synth::HiHat("closed hat", 0.03), 30));
  const int open_hat = s.Add(Named(synth::HiHat("open hat", 0.15), 22));
  const int bass = s.Add(Named(synth::PluckBass("pluck bass", 0.55, 1.3), 52));
  synth::Envelope pluck{0.002, 0.08, 0.3, 0.05};
  const int arp =
      s.Add(Named(synth::Additive("pulse arp", synth::PulsePartials(24, 0.25), 523.25, 7000, pluck, 0, 4096), 30));
  synth::Envelope lead_env{0.004, 0.07, 0.75, 0.05};
  const int lead = s.Add(Named(synth::Additive("saw lead", synth::SawPartials(20), 523.25, 6500, lead_env, 7), 42));
  synth::Envelope pad_env{0.30, 0.0, 1.0, 0.35};
  std::vector<synth::Partial> strings;
  for (auto p : synth::SawPartials(10)) strings.push_back({p.ratio, std::pow(p.amplitude, 1.6)});  // darker than a saw
  const int pad = s.Add(Named(synth::Additive("string pad", strings, 261.63, 3000, pad_env, 12), 19));
  const int bell = s.Add(Named(synth::FmTone("fm bell", 3.5, 2.2, 0.45, 1.2), 34));
  const std::string with_clap = "@" + std::to_string(clap);
  const std::string with_open_hat = "@" + std::to_string(open_hat);

  // kick, snare, hats, bass, chords, lead, echo, pad
  s.Pan({7, 8, 10, 7, 4, 9, 3, 12});

  const std::vector<std::string> verse = {"F", "C", "Dm", "Bb"};
  const std::vector<std::string> bridge = {"Bb", "C", "Am", "Dm", "Gm", "C", "F", "C"};
  const std::vector<std::string> breakdown = {"Dm", "Bb", "F", "C"};

  const std::string four = "C-4:4 C-4:4 C-4:4 C-4:4";
  const std::string four_push = "C-4:4 C-4:4 C-4:4 C-4:2 C-4v40:2";
  const std::string backbeat = ".:4 C-4:8 C-4:4";
  const std::string clap_beat = ".:4 C-4" + with_clap + ":8 C-4" + with_clap + ":4";
  const std::string fill = ".:4 C-4:4 C-4v40:2 C-4v44:2 C-4v48 C-4v52 C-4v56 C-4v60";
  const std::string hats = score::Join(4, "C-4v18:2 C-4" + with_open_hat + ":2");
  const std::string busy_hats = score::Join(4, "C-4 C-4v16 C-4" + with_open_hat + ":2");

  auto Kicks = [&](const std::string& bar, const std::string& last) { return Bars({bar, bar, bar, last}, kick); };
  auto Snares = [&](const std::string& bar, const std::string& last) {
    return Bars({bar, bar, bar, last}, snare);
  };
  auto Hats = [&](const std::string& bar) { return Bars({bar, bar, bar, bar}, hat); };

  // Intro: drums and bass alone, then the chords come in.
  s.Section("intro", {Kicks(four, four_push), Bars({".:16", ".:16", ".:16", fill}, snare),
                      Hats(hats), Bass(verse, bass, "R6r2F4O4"), {}, {}, {},
                      Bars({"A-4v4D1F:16", "G-4v20:16", "F-4:16", "F-4:16"}, pad)});
  s.Section("intro2", {Kicks(four, four_push), Snares(backbeat, fill), Hats(busy_hats),
                       Bass(verse, bass, "R2o2R2o2R2o2R2o2"), Arpeggios(verse, arp, 30), {}, {},
                       Bars({"A-4:16", "G-4:16", "F-4:16", "F-4:16"}, pad)});

  const Track tune_a = Bars({"A-5:4 C-6:2 A-5:2 G-5:2 F-5:2 G-5:4",  //
                             "E-5:2 G-5:2 C-6:4 D-6:2 C-6:2 G-5:4",  //
                             "F-5:2 A-5:2 D-6:2 .H23:4 C-6:2 A-5:4",
                             "Bb5:4 A-5:2 G-5:2 F-5:4 G-5:3 ^^",  //
                             "A-5:4 C-6:2 A-5:2 F-6:4 E-6:2 D-6:2",
                             "C-6:2 .H23:4 G-5:2 E-6:4 D-6:2 C-6:2",  //
                             "D-6:4 C-6:2 A-5:2 F-5:4 A-5:4",  //
                             "G-5:4 A-5:4 F-5:2 .H24:5 ^^"},
                            lead);
  s.Section("A", {Kicks(four, four) + Kicks(four, four_push), Snares(backbeat, backbeat) + Snares(backbeat, fill),
                  Hats(hats) + Hats(busy_hats), Bass(verse, bass, "R2o2R2o2R2o2R2o2") +
                  Bass(verse, bass, "R2o2R2o2R2o2F2o2"),
                  Arpeggios(verse, arp, 26) + Arpeggios(verse, arp, 30), tune_a, Echo(tune_a, 3, 0.42, s.samples()),
                  Bars({"A-4:16", "G-4:16", "F-4:16", "F-4:16", "A-4:16", "G-4:16", "A-4:16", "G-4:16"}, pad)});

  const Track tune_b = Bars({"D-6:4 .H23:2 C-6:2 Bb5:4 A-5:4",  //
                             "G-5:4 C-6:4 E-6:4 .H23:2 D-6:2",  //
                             "C-6:4 .H23:2 A-5:2 E-6:4 C-6:4",  //
                             "D-6:4 .H23:4 F-6:4 E-6:2 D-6:2",  //
                             "D-6:4 .H23:2 Bb5:2 G-5:4 Bb5:4",  //
                             "C-6:4 E-6:4 G-6:2 .H24:6",  //
                             "F-6:4 .H23:2 E-6:2 D-6:2 C-6:2 A-5:4",  //
                             "G-5:4 .H24:4 ^^ .:3 E-5:2 G-5:2"},
                            lead);
  s.Section("B", {Kicks(four, four) + Kicks(four, four_push), Bars({clap_beat, clap_beat, clap_beat, clap_beat,
                                                                     clap_beat, clap_beat, clap_beat, fill}, snare),
                  Hats(busy_hats) + Hats(busy_hats), Bass(bridge, bass, "R2R2O2R2F2R2O2R2"),
                  Arpeggios(bridge, arp, 30), tune_b, Echo(tune_b, 3, 0.42, s.samples()),
                  Bars({"D-5:16", "E-5:16", "E-5:16", "F-5:16", "D-5:16", "E-5:16", "C-5:16", "E-5:16"}, pad)});

  // Breakdown: the kick rests, an FM bell plays broken chords with its echo,
  // and the lead climbs back in over a snare build.
  const Track bells = Bars({"D-6:2 A-5:2 F-6:2 A-5:2 D-6:2 A-5:2 E-6:2 F-6:2",
                            "D-6:2 Bb5:2 F-6:2 Bb5:2 D-6:2 Bb5:2 C-6:2 D-6:2",
                            "C-6:2 A-5:2 F-6:2 A-5:2 C-6:2 A-5:2 G-6:2 F-6:2",
                            "E-6:2 C-6:2 G-6:2 C-6:2 E-6:2 G-6:2 C-7:4"},
                           bell);
  const Track climb = Rest(4 * kBar) + Bars({"A-5:2 .H23:14", "Bb5:2 .H23:14", "C-6:2 .H24:14",
                                             "E-6:4 F-6:4 G-6:4 .H34:3 ^^"},
                                            lead);
  const std::string roll8 = "C-4v30:2 C-4v32:2 C-4v34:2 C-4v36:2 C-4v38:2 C-4v40:2 C-4v42:2 C-4v44:2";
  const std::string roll16 =
      "C-4v36 C-4v38 C-4v40 C-4v42 C-4v44 C-4v46 C-4v48 C-4v50 C-4v52 C-4v54 C-4v56 C-4v58 C-4v60 C-4v62 C-4v64 C-4v64";
  s.Section("break", {Rest(4 * kBar) + Bars({".:16", ".:16", four, four_push}, kick),
                      Bars({".:12 C-4" + with_clap + ":4", ".:12 C-4" + with_clap + ":4", ".:12 C-4" + with_clap + ":4",
                            ".:12 C-4" + with_clap + ":4", ".:16", ".:16", roll8, roll16},
                           snare),
                      Hats(hats) + Hats(hats), Bass(breakdown, bass, "R8F4O4") + Bass(breakdown, bass, "R2o2R2o2R2o2R2o2"),
                      Rest(4 * kBar) + Bars({".:16", ".:16"}, arp) + Arpeggios({"F", "C"}, arp, 24), climb,
                      Echo(bells + bells, 3, 0.5, s.samples()), bells + bells});

  const Track tune_c = Bars({"C-6:2 F-6:2 A-6:4 G-6:2 F-6:2 E-6:2 F-6:2",  //
                             "G-6:2 .H34:6 E-6:4 C-6:4",  //
                             "D-6:2 F-6:2 A-6:4 G-6:2 F-6:2 E-6:2 D-6:2",  //
                             "F-6:2 .H34:6 D-6:4 Bb5:4",  //
                             "A-5:2 C-6:2 F-6:4 A-6:4 G-6:2 A-6:2",  //
                             "G-6:4 E-6:2 G-6:2 C-7G20:4 .H34:4",  //
                             "A-6:4 F-6:2 D-6:2 A-6:4 G-6:2 F-6:2",  //
                             "F-6:4 G-6:4 F-6:2 .H34:6"},
                            lead);
  s.Section("C", {Kicks(four, four) + Kicks(four, four_push), Snares(backbeat, backbeat) + Snares(backbeat, fill),
                  Hats(busy_hats) + Hats(busy_hats), Bass(verse, bass, "R2R2O2R2F2R2O2R2") +
                  Bass(verse, bass, "R2R2O2R2F2R2O2R2"),
                  Arpeggios(verse, arp, 28) + Arpeggios(verse, arp, 28), tune_c, Echo(tune_c, 3, 0.45, s.samples()),
                  Bars({"C-5:16", "C-5:16", "D-5:16", "D-5:16", "C-5:16", "E-5:16", "F-5:16", "D-5:16"}, pad)});

  for (const char* name : {"intro", "intro2", "A", "B", "A", "break", "C", "B", "A"}) s.Play(name);
  return s.Finish();
}

// --- Esti part -------------------------------------------------------------

modwriter::Song Calm() {
  score::Score s("Esti part", kCalmChannels, 6, 90);
  const int kick = s.Add(Named(synth::Kick("soft kick", 120, 50, 0.2), 54));
  const int rim = s.Add(Named(synth::Snare("brush snare", 230, 0.08), 30));
  const int shaker = s.Add(Named(synth::HiHat("shaker", 0.04), 28));
  const int bass = s.Add(Named(synth::PluckBass("round bass", 0.32, 1.6), 60));
  const int ep_minor = s.Add(Named(synth::FmTone("e.piano m7", 1.0, 1.3, 0.9, 2.2, {0, 3, 7, 10}), 34));
  const int ep_major = s.Add(Named(synth::FmTone("e.piano maj7", 1.0, 1.3, 0.9, 2.2, {0, 4, 7, 11}), 34));
  synth::Envelope flute_env{0.06, 0.15, 0.85, 0.05};
  const int flute = s.Add(Named(synth::Additive("flute", synth::FlutePartials(), 523.25, 5000, flute_env, 4), 42));
  synth::Envelope pad_env{0.5, 0.0, 1.0, 0.55};
  const int pad_minor = s.Add(Named(
      synth::Additive("pad m7", synth::ChordPartials({0, 3, 7, 10}, 8, 1.5), 220.0, 3000, pad_env, 9, 32768), 17));
  const int pad_major = s.Add(Named(
      synth::Additive("pad maj7", synth::ChordPartials({0, 4, 7, 11}, 8, 1.5), 220.0, 3000, pad_env, 9, 32768), 17));
  const int bell = s.Add(Named(synth::FmTone("glass bell", 3.5, 1.5, 0.6, 1.5), 30));
  const std::string with_rim = "@" + std::to_string(rim);

  // drums, shaker, bass, e.piano, flute, echo, pad
  s.Pan({7, 10, 7, 5, 8, 12, 10});

  const std::vector<std::string> verse = {"Am7", "Fmaj7", "Dm7", "Em7"};
  const std::vector<std::string> chorus1 = {"Fmaj7", "Em7", "Dm7", "Cmaj7"};
  const std::vector<std::string> chorus2 = {"Fmaj7", "Em7", "Dm7", "Em7"};

  const std::string beat = "C-4:8 C-4" + with_rim + ":2 C-4:4 C-4" + with_rim + "v12:2";
  const std::string beat_end = "C-4:8 C-4" + with_rim + ":2 C-4" + with_rim + "v16:2 C-4" + with_rim +
                               "v20:2 C-4" + with_rim + "v24:2";
  // The off-beat shakes come a tick late, for a little swing.
  const std::string shake = score::Join(4, "C-4v12 . C-4SD2 .");
  auto Drums = [&](int bars) {
    std::vector<std::string> b(static_cast<std::size_t>(bars), beat);
    b.back() = beat_end;
    return Bars(b, kick);
  };
  auto Shaker = [&](int bars) { return Bars(std::vector<std::string>(static_cast<std::size_t>(bars), shake), shaker); };
  auto Pads = [&](const std::vector<std::string>& chords) {
    return Chords(chords, pad_minor, pad_major, "X8-8", 40);
  };
  auto Piano = [&](const std::vector<std::string>& chords) {
    return Chords(chords, ep_minor, ep_major, "X6-4x6", 40);
  };
  const char* kBassFigure = "R6r2F6O2";

  s.Section("intro", {{}, Rest(2 * kBar) + Shaker(2), Rest(2 * kBar) + Bass({"Dm7", "Em7"}, bass, "R8F8"),
                      Piano(verse), {}, {}, Pads(verse)});

  const Track melody_a = Bars({"E-5:2 .H12:6 G-5:4 E-5:4",  //
                               "A-5:4 .H12:8 G-5:2 F-5:2",  //
                               "F-5:4 E-5:4 D-5:4 C-5:4",  //
                               "D-5:8 B-4:2 .H13:6",  //
                               "C-5:4 E-5:4 A-5:2 .H12:6",  //
                               "G-5:4 A-5:4 C-6:2 .H13:6",  //
                               "A-5:6 G-5:2 F-5:4 A-5:4",  //
                               "G-5:4 .H13:8 E-5:4"},
                              flute);
  s.Section("verse", {Drums(8), Shaker(8), Bass(verse, bass, kBassFigure) + Bass(verse, bass, kBassFigure),
                      Piano(verse) + Piano(verse), melody_a, Echo(melody_a, 3, 0.5, s.samples()),
                      Pads(verse) + Pads(verse)});

  const Track melody_c = Bars({"C-6:6 A-5:2 E-6:2 .H12:6",  //
                               "D-6:6 B-5:2 G-5:2 .H12:6",  //
                               "A-5:6 F-5:2 C-6:2 .H12:6",  //
                               "B-5:2 .H13:6 G-5:4 E-5:4",  //
                               "A-5:4 C-6:4 F-6:2 .H12:6",  //
                               "E-6:6 D-6:2 B-5:2 .H12:6",  //
                               "C-6:4 A-5:4 F-5:4 A-5:4",  //
                               "G-5:4 .H12:4 E-5:2 .H13:2 .D03:4"},
                              flute);
  s.Section("chorus", {Drums(4) + Drums(4), Shaker(8),
                       Bass(chorus1, bass, kBassFigure) + Bass(chorus2, bass, kBassFigure),
                       Piano(chorus1) + Piano(chorus2), melody_c, Echo(melody_c, 3, 0.5, s.samples()),
                       Pads(chorus1) + Pads(chorus2)});

  // Interlude: a glass bell answers itself across the stereo field.
  const Track bells = Bars({"A-5:2 C-6:2 E-6:4 D-6:4 C-6:4",  //
                            "A-5:8 G-5:4 E-5:4",  //
                            "F-5:2 A-5:2 D-6:4 C-6:4 A-5:4",  //
                            "B-5:8 G-5:8"},
                           bell);
  s.Section("interlude", {Drums(4), Shaker(4), Bass(verse, bass, "R8F8"), Piano(verse), bells,
                          Echo(bells, 3, 0.6, s.samples()), Pads(verse)});

  // Outro: the flute sighs out, the drums drop away, the chords lead home.
  const Track farewell = Bars({"E-5:2 .H12:6 G-5:4 E-5:4",  //
                               "A-5:4 .H12:12",  //
                               "F-5:4 E-5:4 D-5:4 C-5:4",  //
                               "E-5:2 .H12:6 .D02:8"},
                              flute);
  s.Section("outro", {Bars({beat, beat, beat_end, ".:16"}, kick), Shaker(3) + Rest(kBar),
                      Bass(verse, bass, "R8F8"), Piano(verse), farewell, Echo(farewell, 3, 0.5, s.samples()),
                      Pads(verse)});

  for (const char* name : {"intro", "verse", "chorus", "interlude", "verse", "chorus", "outro"}) s.Play(name);
  return s.Finish();
}

}  // namespace tunes
