#include "tunes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "measures.h"
#include "module_writer.h"
#include "players.h"

namespace {

using composer_test::Bytes;
using composer_test::OpenMptModule;
using composer_test::XmpModule;

struct Tune {
  const char* name;
  const char* file;
  tunes::Piece (*compose)();
  int channels;
  std::set<int> scale;                                  // pitch classes of the key
  std::map<std::string, std::set<int>> section_scales;  // sections in another key
  double swing;                                         // the share of a pair of sixteenths the first takes
  const char* first_chorus;
  const char* last_chorus;
  const char* pause;           // the section where the band steps back
  double pause_depth_lu;       // how far under the first chorus it falls at least
  const char* rise = nullptr;  // a build out of it, where there is one
};

// Test names and failure messages show the tune, not the bytes of the struct.
void PrintTo(const Tune& tune, std::ostream* out) { *out << tune.name; }

const Tune kTunes[] = {
    // F major, its last chorus a whole tone up in G; swung 7:5; a breakdown
    // well under the chorus and a rise out of it.
    {"Lively",
     "rix4_1.s3m",
     tunes::Lively,
     tunes::kLivelyChannels,
     {5, 7, 9, 10, 0, 2, 4},
     {{"C2", {7, 9, 11, 0, 2, 4, 6}}},
     7.0 / 12,
     "C",
     "C2",
     "break",
     6.0,
     "rise"},
    // A minor with the raised seventh of its dominant, E7; a triplet swing,
    // 8:4; an interlude where the drums rest.
    {"Calm",
     "rix4_2.s3m",
     tunes::Calm,
     tunes::kCalmChannels,
     {9, 11, 0, 2, 4, 5, 7, 8},
     {},
     8.0 / 12,
     "chorus",
     "last chorus",
     "interlude",
     3.0},
};

constexpr int kRate = 22050;  // for libopenmpt's renders

// Each tune is composed once for the whole test binary, and rendered, the
// whole band and its chord channels alone, the first time a test listens.
class Rendered {
 public:
  explicit Rendered(const Tune& tune) : piece(tune.compose()), bytes(modwriter::WriteS3M(piece.song)) {}
  const tunes::Piece piece;
  const Bytes bytes;
  const measures::Render& all() const {
    if (!all_) all_ = measures::RenderPass(bytes);
    return *all_;
  }
  const measures::Render& pads() const {
    if (!pads_) pads_ = measures::RenderPass(bytes, piece.pad_channels);
    return *pads_;
  }

 private:
  mutable std::optional<measures::Render> all_, pads_;
};

const Rendered& RenderOnce(const Tune& tune) {
  static std::map<std::string, std::unique_ptr<Rendered>> cache;
  auto& slot = cache[tune.name];
  if (!slot) slot = std::make_unique<Rendered>(tune);
  return *slot;
}

class TuneTest : public testing::TestWithParam<Tune> {
 protected:
  const Rendered& tune = RenderOnce(GetParam());
  const modwriter::Song& song = tune.piece.song;
  const Bytes& bytes = tune.bytes;
  double BarSeconds() const { return 16 * 2.5 * song.initial_speed / song.initial_tempo; }
};

TEST_P(TuneTest, BothPlayersLoadItWithTheChannelsItWasWrittenFor) {
  XmpModule xmp(bytes);
  ASSERT_EQ(xmp.status, 0);
  EXPECT_EQ(xmp.module().chn, GetParam().channels);

  OpenMptModule mpt(bytes);
  EXPECT_EQ(mpt.warnings(), "");
  EXPECT_EQ(mpt.module->get_num_channels(), GetParam().channels);
  // Every channel carries notes somewhere in the song.
  std::set<int> sounding;
  for (int p = 0; p < mpt.module->get_num_patterns(); ++p)
    for (int r = 0; r < mpt.module->get_pattern_num_rows(p); ++r)
      for (int c = 0; c < GetParam().channels; ++c)
        if (mpt.module->get_pattern_row_channel_command(p, r, c, openmpt::module::command_note) != 0)
          sounding.insert(c);
  EXPECT_EQ(static_cast<int>(sounding.size()), GetParam().channels);
}

TEST_P(TuneTest, OnePassLastsTwoAndAHalfToFourMinutesByBothPlayers) {
  OpenMptModule mpt(bytes);
  const double seconds = tune.all().seconds();
  EXPECT_GE(seconds, 150.0);
  EXPECT_LE(seconds, 240.0);
  EXPECT_NEAR(mpt.module->get_duration_seconds(), seconds, 1.0);
  EXPECT_NEAR(tune.all().total_time_s, seconds, 1.0);
}

TEST_P(TuneTest, NeverFallsSilentForABarAndNeverClips) {
  const measures::Render& pass = tune.all();
  ASSERT_FALSE(pass.left.empty());
  const std::size_t window = measures::kRenderRate / 20;
  double longest_quiet_s = 0;
  double quiet_s = 0;
  for (std::size_t at = 0; at + window <= pass.left.size(); at += window) {
    quiet_s = measures::RmsDb(pass.left, pass.right, at, at + window) < -46 ? quiet_s + 0.05 : 0.0;
    longest_quiet_s = std::max(longest_quiet_s, quiet_s);
  }
  EXPECT_LT(longest_quiet_s, BarSeconds());
  EXPECT_EQ(pass.clipped, 0);
}

// Loud enough to sit beside other music, with room left below full scale,
// and moving between quiet and loud passages as a piece does.
TEST_P(TuneTest, LoudnessAndItsRangeAreThoseOfAFinishedTrack) {
  const measures::Loudness loudness = measures::MeasureLoudness(tune.all());
  EXPECT_NEAR(loudness.integrated_lufs, -16.0, 1.5);
  EXPECT_LE(loudness.true_peak_dbfs, -1.0);
  EXPECT_GE(loudness.range_lu, 5.0);
}

TEST_P(TuneTest, IsWideInStereoAndStillSafeInMono) {
  EXPECT_GE(measures::Correlation(tune.all()), 0.5);
  EXPECT_LE(measures::Correlation(tune.all()), 0.8);
  // Summed to mono, no stretch of three seconds cancels: left and right
  // never pull against each other.
  const std::size_t span = 3 * measures::kRenderRate;
  for (std::size_t at = 0; at + span <= tune.all().left.size(); at += span) {
    measures::Render stretch;
    stretch.left.assign(tune.all().left.begin() + static_cast<long>(at),
                        tune.all().left.begin() + static_cast<long>(at + span));
    stretch.right.assign(tune.all().right.begin() + static_cast<long>(at),
                         tune.all().right.begin() + static_cast<long>(at + span));
    EXPECT_GT(measures::Correlation(stretch), 0.0) << "at " << at / measures::kRenderRate << " s";
  }
}

// Quiet start, build, peak, break, return: at least five sections, and the
// loudest full section well above the quietest.
TEST_P(TuneTest, HasAnArcOfSectionsFromQuietToPeak) {
  const auto levels = measures::SectionLevels(tune.piece, tune.all());
  ASSERT_GE(levels.size(), 5u);
  double loudest = -100, quietest_full = 0;
  for (const auto& level : levels) {
    loudest = std::max(loudest, level.rms_db);
    if (level.full) quietest_full = std::min(quietest_full, level.rms_db);
  }
  EXPECT_GE(loudest - quietest_full, 3.0);
  EXPECT_LT(levels.front().rms_db, quietest_full) << "the tune starts quietly";
  EXPECT_FALSE(levels.front().full);
  EXPECT_FALSE(levels.back().full);
  // A break between two full sections: the band returns after it.
  const auto first_full = std::find_if(levels.begin(), levels.end(), [](const auto& l) { return l.full; });
  const auto pause = std::find_if(first_full, levels.end(), [](const auto& l) { return !l.full; });
  EXPECT_NE(std::find_if(pause, levels.end(), [](const auto& l) { return l.full; }), levels.end());
}

// Hooks come back where a listener wants them, but most bars are new: real
// modules of the time lie between 3 and 69 %. A touch of volume on the same
// notes does not count as new.
TEST_P(TuneTest, SomeBarsComeBackAndMostAreNew) {
  EXPECT_GE(measures::RepeatedBarShare(song), 0.05);
  EXPECT_LE(measures::RepeatedBarShare(song), 0.5);
  EXPECT_GE(measures::RepeatedBarShare(song, 4), 0.05) << "without the drums";
}

// Swing as one band: every row's notes strike together, and the odd
// sixteenths come late for all of them.
TEST_P(TuneTest, TheWholeBandSwingsTogether) {
  const auto flams = measures::Flams(tune.all());
  EXPECT_TRUE(flams.empty()) << flams.size() << " flams, the first at order " << flams.front().order << " row "
                             << flams.front().row << " between channels " << flams.front().early_channel << " and "
                             << flams.front().late_channel << ", " << flams.front().gap_ms << " ms";
  EXPECT_NEAR(measures::SwingShare(tune.all()), GetParam().swing, 0.005);
}

// The melody pushes across the beat, and the chords do not all change on
// the bar line.
TEST_P(TuneTest, TheLeadSyncopatesAndTheChordsMoveInsideBars) {
  const auto lead = measures::PlaceNotes(song, tune.piece.lead_channel);
  ASSERT_GT(lead.total(), 100);
  EXPECT_GE(lead.on_odd_sixteenth, lead.total() / 8) << "notes on the swung sixteenths";
  EXPECT_LE(lead.on_beat, lead.total() * 6 / 10) << "notes on the beat";
  EXPECT_GE(measures::BarsChangingInside(song, tune.piece.pad_channels), 0.1);
}

// Where the energy lies: real modules of the time weigh towards the low
// mids, not the top.
TEST_P(TuneTest, IsNotTopHeavy) {
  EXPECT_LE(measures::SpectralCentroidHz(tune.all()), 1000.0);
  EXPECT_LE(measures::ShareAboveDb(tune.all(), 8000), -19.0);
  EXPECT_LE(measures::ShareAboveDb(tune.all(), 16000), -35.0);
}

const measures::SectionLevel& Level(const std::vector<measures::SectionLevel>& levels, const std::string& name) {
  const auto it = std::find_if(levels.begin(), levels.end(), [&](const auto& l) { return l.name == name; });
  if (it == levels.end()) throw std::invalid_argument("no section " + name);
  return *it;
}

// The band steps back well under the chorus; where a rise follows, it
// climbs out of the pause bar by bar, every bar louder than the last, into
// the last chorus.
TEST_P(TuneTest, ThePauseFallsUnderTheChorusAndTheRiseClimbsOutOfIt) {
  const auto levels = measures::SectionLevels(tune.piece, tune.all());
  const double chorus = Level(levels, GetParam().first_chorus).lufs;
  const double pause = Level(levels, GetParam().pause).lufs;
  EXPECT_LE(pause, chorus - GetParam().pause_depth_lu);
  if (GetParam().rise == nullptr) return;
  std::vector<double> rise;
  double last_chorus_first_bar = 0;
  const auto bars = measures::BarLoudness(tune.all());
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const std::string& name = tune.piece.order_sections.at(static_cast<std::size_t>(tune.all().bar_orders[b]));
    if (name == GetParam().rise) rise.push_back(bars[b]);
    if (name == GetParam().last_chorus && last_chorus_first_bar == 0) last_chorus_first_bar = bars[b];
  }
  ASSERT_GE(rise.size(), 4u);
  EXPECT_GE(rise.front(), pause) << "the rise starts out of the pause, not under it";
  for (std::size_t b = 1; b < rise.size(); ++b) EXPECT_GT(rise[b], rise[b - 1] + 0.2) << "bar " << b << " of the rise";
  EXPECT_GE(rise.back() - rise.front(), 5.0);
  EXPECT_LT(rise.back(), last_chorus_first_bar);
}

// The last chorus crowns the first: louder, the melody's highest notes
// there and nowhere before, and more than a copy: most of its melody's
// bars are new.
TEST_P(TuneTest, TheLastChorusCrownsTheFirst) {
  const auto levels = measures::SectionLevels(tune.piece, tune.all());
  EXPECT_GE(Level(levels, GetParam().last_chorus).lufs, Level(levels, GetParam().first_chorus).lufs + 1.0);

  const int lead = tune.piece.lead_channel;
  const auto repeats = measures::RepeatsOfEarlierBars(song, {lead});
  int highest_before = 0, highest_last = 0, last_bars = 0, last_repeats = 0;
  std::size_t bar = 0;
  for (std::size_t o = 0; o < song.orders.size(); ++o) {
    const bool last = tune.piece.order_sections[o] == GetParam().last_chorus;
    const bool after = !last && highest_last > 0;
    const modwriter::Pattern& pattern = song.patterns[song.orders[o]];
    for (int row = 0; row < modwriter::kRowsPerPattern; ++row) {
      const int note = pattern.at(row, lead).note;
      if (note >= 120 || after) continue;
      (last ? highest_last : highest_before) = std::max(last ? highest_last : highest_before, note);
    }
    for (int b = 0; b < 4; ++b, ++bar)
      if (last) ++last_bars, last_repeats += repeats[bar] ? 1 : 0;
  }
  EXPECT_GT(highest_last, highest_before);
  EXPECT_LE(last_repeats * 2, last_bars) << last_repeats << " of " << last_bars << " bars heard before";
}

// The chords are held across bar lines, not struck anew with a slow attack.
TEST_P(TuneTest, ThePadKeepsItsLevelAtBarLines) { EXPECT_GT(measures::DeepestDipAtBarLines(tune.pads()), -6.0); }

TEST_P(TuneTest, NoSampleFoldsOverAtTheHighestNoteItPlays) {
  const auto highest = measures::HighestNotes(song);
  for (std::size_t k = 0; k < song.samples.size(); ++k) {
    if (highest[k] < 0) continue;
    EXPECT_LT(measures::FoldOverDb(song.samples[k], highest[k], measures::kRenderRate / 2.0), 3.0)
        << song.samples[k].name << " at note " << highest[k];
  }
}

TEST_P(TuneTest, ComesBackToTheFirstOrderAfterTheEnd) {
  EXPECT_EQ(tune.all().pos_after_end, 0);
  EXPECT_EQ(tune.all().row_after_end, 0);

  OpenMptModule mpt(bytes);
  mpt.module->set_repeat_count(-1);
  const double past_end_s = mpt.module->get_duration_seconds() + 2.0;
  std::vector<float> buffer(4096);
  double rendered_s = 0;
  while (rendered_s < past_end_s) {
    const std::size_t frames = mpt.module->read(kRate, buffer.size(), buffer.data());
    ASSERT_GT(frames, 0u) << "stopped instead of repeating";
    rendered_s += static_cast<double>(frames) / kRate;
  }
  EXPECT_EQ(mpt.module->get_current_order(), 0);
}

TEST_P(TuneTest, StaysInItsKey) {
  // Drums are unpitched; everything else keeps to the scale of its
  // section. Arpeggio commands add their two chord tones; a slide lands on
  // its note.
  const std::set<std::string> drums = {"kick",      "snare",       "clap",   "closed hat",  "open hat", "tom",
                                       "soft kick", "brush snare", "shaker", "open shaker", "rim",      "soft tom"};
  for (std::size_t o = 0; o < song.orders.size(); ++o) {
    const std::string& section = tune.piece.order_sections[o];
    const auto other = GetParam().section_scales.find(section);
    const std::set<int>& scale = other != GetParam().section_scales.end() ? other->second : GetParam().scale;
    const modwriter::Pattern& pattern = song.patterns[song.orders[o]];
    std::vector<int> instrument(static_cast<std::size_t>(song.channels), 0);
    for (int row = 0; row < modwriter::kRowsPerPattern; ++row) {
      for (int c = 0; c < song.channels; ++c) {
        const modwriter::Cell& cell = pattern.at(row, c);
        if (cell.instrument != 0) instrument[static_cast<std::size_t>(c)] = cell.instrument;
        const int sample = instrument[static_cast<std::size_t>(c)];
        if (cell.note >= 120 || sample == 0) continue;
        if (drums.count(song.samples[sample - 1u].name) != 0) continue;
        std::vector<int> tones = {cell.note};
        if (cell.effect == 'J') tones = {cell.note, cell.note + (cell.param >> 4), cell.note + (cell.param & 15)};
        for (int tone : tones)
          EXPECT_EQ(scale.count(tone % 12), 1u)
              << section << ", order " << o << " row " << row << " channel " << c << " note " << tone;
      }
    }
  }
}

TEST_P(TuneTest, ComesOutTheSameEveryTimeAndTheBuildWroteIt) {
  EXPECT_EQ(modwriter::WriteS3M(GetParam().compose().song), bytes);
  std::ifstream file(std::string(RIX4_MUSIC_DIR) + "/" + GetParam().file, std::ios::binary);
  ASSERT_TRUE(file) << GetParam().file << " is missing beside the program";
  const Bytes written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, bytes);
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneTest, testing::ValuesIn(kTunes),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(BothTunes, AreAboutEquallyLoud) {
  const double lively = measures::MeasureLoudness(RenderOnce(kTunes[0]).all()).integrated_lufs;
  const double calm = measures::MeasureLoudness(RenderOnce(kTunes[1]).all()).integrated_lufs;
  EXPECT_NEAR(lively, calm, 1.5);
}

// --- the instruments sound the notes they are given -----------------------

// Fundamental of a steady stretch by autocorrelation; the first lag whose
// correlation comes near the best, so that an octave too low is not taken.
double PitchHz(const std::vector<float>& mono, int rate) {
  const std::size_t start = mono.size() / 4;
  const std::size_t span = mono.size() / 2;
  const int min_lag = rate / 1500;
  const int max_lag = rate / 40;
  std::vector<double> corr(static_cast<std::size_t>(max_lag + 2));
  double best = 0;
  for (int lag = min_lag; lag <= max_lag + 1; ++lag) {
    double sum = 0;
    for (std::size_t i = start; i < start + span; ++i) sum += mono[i] * mono[i + static_cast<std::size_t>(lag)];
    corr[static_cast<std::size_t>(lag)] = sum;
    best = std::max(best, sum);
  }
  for (int lag = min_lag + 1; lag <= max_lag; ++lag) {
    const double c = corr[static_cast<std::size_t>(lag)];
    if (c > 0.85 * best && c >= corr[static_cast<std::size_t>(lag - 1)] &&
        c >= corr[static_cast<std::size_t>(lag + 1)]) {
      const double a = corr[static_cast<std::size_t>(lag - 1)];
      const double b = corr[static_cast<std::size_t>(lag + 1)];
      const double shift = 0.5 * (a - b) / (a - 2 * c + b);
      return rate / (lag + shift);
    }
  }
  return 0;
}

struct PitchCase {
  int tune;
  const char* instrument;
  const char* note;
  double hz;
};

// C is where Scream Tracker's period table is exact; its other notes are a
// few cents off equal temperament. The chorus voice of a detuned instrument
// pulls the heard pitch up by a few cents, hence the margin.
TEST(Instruments, SoundThePitchOfTheirNote) {
  const PitchCase cases[] = {
      {0, "pluck bass", "C-3", 130.81}, {0, "pulse arp", "C-5", 523.25}, {0, "saw lead", "C-6", 1046.50},
      {0, "string pad", "C-4", 261.63}, {1, "round bass", "C-2", 65.41}, {1, "flute", "C-5", 523.25},
  };
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(c.instrument);
    const modwriter::Song& tune = RenderOnce(kTunes[c.tune]).piece.song;
    modwriter::Song one;
    one.channels = 1;
    for (const auto& sample : tune.samples)
      if (sample.name == c.instrument) one.samples.push_back(sample);
    ASSERT_EQ(one.samples.size(), 1u);
    modwriter::Pattern pattern(1);
    const int octave = c.note[2] - '0';
    const int semitone = std::string("C-C#D-D#E-F-F#G-G#A-A#B-").find(std::string(c.note, 2)) / 2;
    pattern.at(0, 0) =
        modwriter::Cell{static_cast<std::uint8_t>(octave * 12 + semitone), 1, modwriter::kNoVolume, 0, 0};
    one.patterns = {pattern};
    one.orders = {0};
    OpenMptModule mpt(modwriter::WriteS3M(one));
    std::vector<float> mono(static_cast<std::size_t>(kRate) * 3 / 4);
    mpt.module->read(kRate, mono.size(), mono.data());
    const double hz = PitchHz(mono, kRate);
    EXPECT_NEAR(1200 * std::log2(hz / c.hz), 0.0, 8.0) << "heard " << hz << " Hz";
  }
}

}  // namespace
