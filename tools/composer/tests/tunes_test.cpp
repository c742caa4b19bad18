#include "tunes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "module_writer.h"
#include "players.h"

namespace {

using composer_test::Bytes;
using composer_test::OpenMptModule;
using composer_test::XmpModule;

struct Tune {
  const char* file;
  modwriter::Song (*compose)();
  int channels;
  std::set<int> scale;  // pitch classes of the key
};

const Tune kTunes[] = {
    {"rix4_1.s3m", tunes::Lively, tunes::kLivelyChannels, {5, 7, 9, 10, 0, 2, 4}},  // F major
    {"rix4_2.s3m", tunes::Calm, tunes::kCalmChannels, {9, 11, 0, 2, 4, 5, 7}},     // A minor
};

constexpr int kRate = 22050;

// One pass of the song through libxmp as mono levels, plus what the player
// reported when it came round to the start again.
struct Pass {
  std::vector<double> mono;  // -1..1
  long clipped = 0;
  int total_time_ms = 0;
  int pos_after_end = -1;
  int row_after_end = -1;
};

Pass RenderWithXmp(const Bytes& bytes) {
  XmpModule xmp(bytes);
  EXPECT_EQ(xmp.status, 0);
  Pass pass;
  if (xmp.status != 0) return pass;
  xmp_start_player(xmp.context, kRate, 0);
  xmp_frame_info info{};
  while (xmp_play_frame(xmp.context) == 0) {
    xmp_get_frame_info(xmp.context, &info);
    if (info.loop_count > 0) {
      pass.pos_after_end = info.pos;
      pass.row_after_end = info.row;
      break;
    }
    const auto* pcm = static_cast<const std::int16_t*>(info.buffer);
    for (int i = 0; i + 1 < info.buffer_size / 2; i += 2) {
      if (std::abs(pcm[i]) >= 32767 || std::abs(pcm[i + 1]) >= 32767) ++pass.clipped;
      pass.mono.push_back((pcm[i] + pcm[i + 1]) / 65536.0);
    }
    if (pass.mono.size() > 400u * kRate) break;  // the song never came back round
  }
  pass.total_time_ms = info.total_time;
  xmp_end_player(xmp.context);
  return pass;
}

double Rms(const std::vector<double>& v, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i) sum += v[i] * v[i];
  return std::sqrt(sum / static_cast<double>(count));
}

class TuneTest : public testing::TestWithParam<Tune> {
 protected:
  const modwriter::Song song = GetParam().compose();
  const Bytes bytes = modwriter::WriteS3M(song);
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
        if (mpt.module->get_pattern_row_channel_command(p, r, c, openmpt::module::command_note) != 0) sounding.insert(c);
  EXPECT_EQ(static_cast<int>(sounding.size()), GetParam().channels);
}

TEST_P(TuneTest, OnePassLastsOneAndAHalfToThreeMinutes) {
  OpenMptModule mpt(bytes);
  EXPECT_GE(mpt.module->get_duration_seconds(), 90.0);
  EXPECT_LE(mpt.module->get_duration_seconds(), 180.0);
  const Pass pass = RenderWithXmp(bytes);
  EXPECT_GE(pass.mono.size(), 90u * kRate);
  EXPECT_LE(pass.mono.size(), 180u * kRate);
  EXPECT_NEAR(pass.total_time_ms / 1000.0, mpt.module->get_duration_seconds(), 1.0);
}

TEST_P(TuneTest, NeverFallsSilentForABarAndNeverClips) {
  const Pass pass = RenderWithXmp(bytes);
  ASSERT_FALSE(pass.mono.empty());
  const std::size_t window = kRate / 20;
  double longest_quiet_s = 0;
  double quiet_s = 0;
  for (std::size_t at = 0; at + window <= pass.mono.size(); at += window) {
    quiet_s = Rms(pass.mono, at, window) < 0.005 ? quiet_s + 0.05 : 0.0;  // about -46 dBFS
    longest_quiet_s = std::max(longest_quiet_s, quiet_s);
  }
  EXPECT_LT(longest_quiet_s, BarSeconds());
  EXPECT_EQ(pass.clipped, 0);
  const double rms_db = 20 * std::log10(Rms(pass.mono, 0, pass.mono.size()));
  EXPECT_GT(rms_db, -30.0);
  EXPECT_LT(rms_db, -12.0);
}

TEST_P(TuneTest, ComesBackToTheFirstOrderAfterTheEnd) {
  const Pass pass = RenderWithXmp(bytes);
  EXPECT_EQ(pass.pos_after_end, 0);
  EXPECT_EQ(pass.row_after_end, 0);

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
  // Drums are unpitched; everything else keeps to the scale. Arpeggio
  // commands add their two chord tones.
  const std::set<std::string> drums = {"kick", "snare", "clap", "closed hat", "open hat",
                                       "soft kick", "brush snare", "shaker"};
  for (std::size_t p = 0; p < song.patterns.size(); ++p) {
    for (int row = 0; row < modwriter::kRowsPerPattern; ++row) {
      for (int c = 0; c < song.channels; ++c) {
        const modwriter::Cell& cell = song.patterns[p].at(row, c);
        if (cell.note >= 120 || cell.instrument == 0) continue;
        if (drums.count(song.samples[cell.instrument - 1u].name) != 0) continue;
        std::vector<int> tones = {cell.note};
        if (cell.effect == 'J') tones = {cell.note, cell.note + (cell.param >> 4), cell.note + (cell.param & 15)};
        for (int tone : tones)
          EXPECT_EQ(GetParam().scale.count(tone % 12), 1u)
              << "pattern " << p << " row " << row << " channel " << c << " note " << tone;
      }
    }
  }
}

TEST_P(TuneTest, ComesOutTheSameEveryTimeAndTheBuildWroteIt) {
  EXPECT_EQ(modwriter::WriteS3M(GetParam().compose()), bytes);
  std::ifstream file(std::string(RIX4_MUSIC_DIR) + "/" + GetParam().file, std::ios::binary);
  ASSERT_TRUE(file) << GetParam().file << " is missing beside the program";
  const Bytes written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, bytes);
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneTest, testing::ValuesIn(kTunes),
                         [](const auto& param_info) { return param_info.index == 0 ? "Lively" : "Calm"; });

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
    if (c > 0.85 * best && c >= corr[static_cast<std::size_t>(lag - 1)] && c >= corr[static_cast<std::size_t>(lag + 1)]) {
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
      {0, "string pad", "C-4", 261.63}, {1, "round bass", "C-2", 65.41},  {1, "flute", "C-5", 523.25},
  };
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(c.instrument);
    const modwriter::Song tune = kTunes[c.tune].compose();
    modwriter::Song one;
    one.channels = 1;
    for (const auto& sample : tune.samples)
      if (sample.name == c.instrument) one.samples.push_back(sample);
    ASSERT_EQ(one.samples.size(), 1u);
    modwriter::Pattern pattern(1);
    const int octave = c.note[2] - '0';
    const int semitone = std::string("C-C#D-D#E-F-F#G-G#A-A#B-").find(std::string(c.note, 2)) / 2;
    pattern.at(0, 0) = modwriter::Cell{static_cast<std::uint8_t>(octave * 12 + semitone), 1, modwriter::kNoVolume, 0, 0};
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
