#include "measures.h"

#include <gtest/gtest.h>

#include "module_writer.h"
#include "score.h"
#include "synth.h"

namespace {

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

}  // namespace
