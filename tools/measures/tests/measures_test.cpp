#include "measures.h"

#include <gtest/gtest.h>

#include <string>

#include "module_writer.h"
#include "score.h"
#include "synth.h"

namespace {

using score::operator+;

TEST(FoldOver, CatchesASawMadeForLowNotesPlayedHigh) {
  const synth::Envelope envelope;
  const auto wide = synth::Additive("wide", synth::SawPartials(20), 523.25, 6500, envelope);
  const auto limited = synth::Additive("limited", synth::SawPartials(20), 523.25,
                                       synth::BandLimitHz(523.25, score::NoteNumber("C-7")), envelope);
  const int c7 = score::NoteNumber("C-7");
  EXPECT_GT(measures::FoldOverDb(wide, c7, 22050), 10.0);
  EXPECT_LT(measures::FoldOverDb(limited, c7, 22050), 3.0);
  EXPECT_LT(measures::FoldOverDb(wide, score::NoteNumber("C-5"), 22050), 3.0) << "at its own pitch it is fine";
}

// Four bars of one chord sample, struck anew at each bar line or held and
// moved by tone portamento.
modwriter::Song PadSong(bool legato, double attack_s) {
  score::Score s("pad", 1, 6, 125);
  const synth::Envelope envelope{attack_s, 0.0, 1.0, attack_s + 0.05};
  s.Add(synth::Additive("pad", synth::ChordPartials({0, 4, 7}, 6, 1.5), 261.63, 5000, envelope));
  const char* bars = legato ? "C-4:16 D-4G20:16 E-4G20:16 C-4G20:16" : "C-4:16 D-4:16 E-4:16 C-4:16";
  s.Section("bars", {score::Parse(bars, 1)});
  s.Play("bars");
  return s.Finish();
}

TEST(DipsAtBarLines, ShowASlowAttackStruckEveryBarAndNotAHeldLine) {
  const auto struck = measures::RenderPass(modwriter::WriteS3M(PadSong(false, 0.4)));
  const auto held = measures::RenderPass(modwriter::WriteS3M(PadSong(true, 0.4)));
  EXPECT_LT(measures::DeepestDipAtBarLines(struck), -10.0);
  EXPECT_GT(measures::DeepestDipAtBarLines(held), -3.0);
}

TEST(RepeatedBars, CountOnlyBarsHeardBefore) {
  score::Score s("repeats", 1, 6, 125);
  s.Add(modwriter::Sample{});
  s.Section("a", {score::Parse("C-4:16 D-4:16 C-4:16 E-4:16", 1)});
  s.Section("b", {score::Parse("C-4:16 F-4:16 G-4:16 A-4:16", 1)});
  for (const char* name : {"a", "b", "a"}) s.Play(name);
  // Twelve bars: the second C-4 bar of "a", the C-4 bar of "b" and all of
  // the second "a" were heard before.
  EXPECT_DOUBLE_EQ(measures::RepeatedBarShare(s.Finish()), 6.0 / 12.0);
}

TEST(RepeatedBars, HearNoDifferenceInATouchOfVolumeButInANoteOrAnAccent) {
  score::Score s("touch", 1, 6, 125);
  modwriter::Sample sample;
  sample.volume = 40;
  s.Add(sample);
  // Bar by bar: the sample's own volume, that volume given, a touch softer,
  // a touch louder, an accent, another note.
  s.Section("a", {score::Parse("C-4:16 C-4v40:16 C-4v37:16 C-4v43:16", 1)});
  s.Section("b", {score::Parse("C-4v50:16 D-4:16 C-4v44:16 D-4v38:16", 1)});
  for (const char* name : {"a", "b"}) s.Play(name);
  // New: the first bar, the accent and the other note; all else repeats.
  EXPECT_DOUBLE_EQ(measures::RepeatedBarShare(s.Finish()), 5.0 / 8.0);
}

TEST(RepeatedBars, ListenToTheChannelsAskedFor) {
  score::Score s("two", 2, 6, 125);
  s.Add(modwriter::Sample{});
  // The melody repeats its first bar; the bass under it moves on.
  s.Section("a", {score::Parse("C-4:16 C-4:16 D-4:16 C-4:16", 1), score::Parse("C-2:16 F-2:16 G-2:16 A-2:16", 1)});
  s.Play("a");
  const modwriter::Song song = s.Finish();
  EXPECT_EQ(measures::RepeatsOfEarlierBars(song, {0}), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(measures::RepeatsOfEarlierBars(song), (std::vector<bool>{false, false, false, false}));
}

// A looped sine, so that every note sounds until the next.
modwriter::Sample Tone(double hz) { return synth::Additive("tone", {{1, 1.0}}, hz, 20000, synth::Envelope{}); }

// Two channels striking together on every row, the rows alternating
// between `speeds`; the second hand's notes carry `effect` (a note delay,
// SDx, on the odd rows; a slide or a roll on all but the first).
modwriter::Song TwoHands(std::pair<int, int> speeds, char effect, int param) {
  modwriter::Song song;
  song.channels = 2;
  song.initial_speed = static_cast<std::uint8_t>(speeds.first);
  song.initial_tempo = 125;  // 20 ms a tick
  song.samples = {Tone(440), Tone(660)};
  modwriter::Pattern pattern(2);
  for (int row = 0; row < 16; ++row) {
    pattern.at(row, 0) = {static_cast<std::uint8_t>(48 + row % 3), 1, modwriter::kNoVolume, 'A',
                          static_cast<std::uint8_t>(row % 2 == 0 ? speeds.first : speeds.second)};
    modwriter::Cell& second = pattern.at(row, 1);
    second = {static_cast<std::uint8_t>(55 + row % 2), 2, modwriter::kNoVolume, 0, 0};
    if (effect == 'S' ? row % 2 == 1 : row > 0) second.effect = effect, second.param = static_cast<std::uint8_t>(param);
  }
  pattern.at(15, 0).effect = 'C';
  pattern.at(15, 0).param = 0;
  song.patterns = {pattern};
  song.orders = {0};
  return song;
}

TEST(Flams, AreNotesOfOneRowStruckAFewTicksApartAndTheSwingIsTheRowsAlternating) {
  struct Case {
    const char* name;
    std::pair<int, int> speeds;
    char effect;
    int param;
    std::size_t flams;
    double gap_ms;
  };
  const Case cases[] = {
      {"one hand swung by a note delay", {6, 6}, 'S', 0xD1, 8, 20},
      {"one hand swung by two ticks", {6, 6}, 'S', 0xD2, 8, 40},
      {"both swung by alternating speeds", {7, 5}, 0, 0, 0, 0},
      {"a delay long enough to be a figure", {6, 6}, 'S', 0xD4, 0, 0},
      {"a slide strikes nothing", {6, 6}, 'G', 0xFF, 0, 0},
      {"a roll strikes on the row's first tick", {7, 5}, 'Q', 0x02, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto render = measures::RenderPass(modwriter::WriteS3M(TwoHands(c.speeds, c.effect, c.param)));
    const auto flams = measures::Flams(render);
    EXPECT_NEAR(measures::SwingShare(render), c.speeds.first / double(c.speeds.first + c.speeds.second), 0.005);
    ASSERT_EQ(flams.size(), c.flams);
    for (const auto& flam : flams) {
      EXPECT_EQ(flam.row % 2, 1);
      EXPECT_EQ(flam.early_channel, 0);
      EXPECT_EQ(flam.late_channel, 1);
      EXPECT_NEAR(flam.gap_ms, c.gap_ms, 1.0);
    }
  }
}

// One tone for a bar at each volume in turn.
modwriter::Song Steps(std::initializer_list<int> volumes, const std::string& note = "C-4") {
  score::Score s("steps", 1, 6, 125);
  s.Add(Tone(440));
  std::string bars;
  for (int v : volumes) bars += " " + note + "v" + std::to_string(v) + ":16";
  const int rows = 16 * static_cast<int>(volumes.size());
  s.Section("steps", {score::Parse(bars, 1) + score::Rest((64 - rows % 64) % 64)});
  s.Play("steps");
  return s.Finish();
}

TEST(Levels, FollowTheVolumesBarByBarAndSectionBySection) {
  const modwriter::Song song = Steps({8, 16, 32, 64});
  const auto render = measures::RenderPass(modwriter::WriteS3M(song));
  const auto bars = measures::BarLoudness(render);
  ASSERT_EQ(bars.size(), 4u);
  for (std::size_t b = 1; b < bars.size(); ++b) EXPECT_NEAR(bars[b] - bars[b - 1], 6.0, 1.0) << "bar " << b;
  // A plateau, for contrast: four bars alike measure alike.
  const auto flat = measures::BarLoudness(measures::RenderPass(modwriter::WriteS3M(Steps({32, 32, 32, 32}))));
  EXPECT_NEAR(flat.back() - flat.front(), 0.0, 0.5);

  score::Score two("sections", 1, 6, 125);
  two.Add(Tone(440));
  two.Section("quiet", {score::Parse(score::Join(4, "C-4v8:16"), 1)});
  two.Section("loud", {score::Parse(score::Join(4, "C-4v32:16"), 1)});
  two.Play("quiet");
  two.Play("loud");
  const tunes::Piece piece{two.Finish(), two.Form(), {"loud"}, {0}};
  const auto levels = measures::SectionLevels(piece, measures::RenderPass(modwriter::WriteS3M(piece.song)));
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].name, "quiet");
  EXPECT_FALSE(levels[0].full);
  EXPECT_TRUE(levels[1].full);
  EXPECT_NEAR(levels[1].lufs - levels[0].lufs, 12.0, 1.0);
  EXPECT_NEAR(levels[1].rms_db - levels[0].rms_db, 12.0, 1.0);
}

TEST(Spectrum, TheCentroidFollowsTheRegisterAndTheHighShareTheTop) {
  const auto low = measures::RenderPass(modwriter::WriteS3M(Steps({48, 48, 48, 48}, "C-4")));
  const auto high = measures::RenderPass(modwriter::WriteS3M(Steps({48, 48, 48, 48}, "C-7")));
  EXPECT_NEAR(measures::SpectralCentroidHz(low), 261.6, 15);
  EXPECT_NEAR(measures::SpectralCentroidHz(high), 2093, 100);
  EXPECT_LT(measures::ShareAboveDb(low, 1000), -40);
  EXPECT_GT(measures::ShareAboveDb(high, 1000), -1);
}

TEST(NotePlacement, TellsBeatsEighthsAndOddSixteenths) {
  score::Score s("placement", 1, 6, 125);
  s.Add(modwriter::Sample{});
  s.Section("a", {score::Parse("C-4 . . D-4 . . E-4 . F-4 . . . G-4 . ^^ .", 1) + score::Rest(48)});
  s.Play("a");
  s.Play("a");
  const auto placement = measures::PlaceNotes(s.Finish(), 0);
  EXPECT_EQ(placement.on_beat, 6);
  EXPECT_EQ(placement.on_eighth, 2);
  EXPECT_EQ(placement.on_odd_sixteenth, 2);
}

TEST(ChordChanges, CountTheBarsWhereAChordChannelMovesInside) {
  score::Score s("changes", 2, 6, 125);
  s.Add(modwriter::Sample{});
  // Bar 1 holds; bar 2 slides on at its half; bar 3 is struck again on its
  // first row only; bar 4 changes on the other chord channel.
  s.Section("a", {score::Parse("C-4:16 C-4:8 D-4G20:8 E-4:16 .:16", 1), score::Parse(".:48 . C-4:15", 1)});
  s.Play("a");
  EXPECT_DOUBLE_EQ(measures::BarsChangingInside(s.Finish(), {0, 1}), 2.0 / 4.0);
  EXPECT_DOUBLE_EQ(measures::BarsChangingInside(s.Finish(), {0}), 1.0 / 4.0);
}

}  // namespace
