#include "score.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using modwriter::Cell;
using modwriter::kNoNote;
using modwriter::kNoVolume;

TEST(NoteLanguage, ReadsNotesModifiersAndLengths) {
  const score::Track track = score::Parse("C-4 | Bb5v40 A-5@3H24:3 ^^ .D0F .:2", 7);
  ASSERT_EQ(track.size(), 9u);
  EXPECT_EQ(track[0].note, 48);
  EXPECT_EQ(track[0].instrument, 7);
  EXPECT_EQ(track[0].volume, kNoVolume);
  EXPECT_EQ(track[1].note, 70);
  EXPECT_EQ(track[1].volume, 40);
  // A held effect runs on every row of the note, the note itself only once.
  for (int r = 2; r < 5; ++r) {
    EXPECT_EQ(track[r].effect, 'H') << r;
    EXPECT_EQ(track[r].param, 0x24) << r;
    EXPECT_EQ(track[r].note, r == 2 ? 69 : kNoNote) << r;
    EXPECT_EQ(track[r].instrument, r == 2 ? 3 : 0) << r;
  }
  EXPECT_EQ(track[5].note, modwriter::kNoteCut);
  EXPECT_EQ(track[5].instrument, 0);
  EXPECT_EQ(track[6].effect, 'D');
  EXPECT_EQ(track[6].param, 0x0F);
  EXPECT_EQ(track[7].effect, 0);
  EXPECT_EQ(track[8].note, kNoNote);
}

TEST(NoteLanguage, RefusesWhatItCannotRead) {
  for (const char* bad : {"H-4", "C4", "C-4v65", "C-4Z1", "C-4x", "C-4:0", "C%4", ".v"}) {
    EXPECT_THROW(score::Parse(bad, 1), std::invalid_argument) << bad;
  }
}

TEST(NoteLanguage, EchoRepeatsLaterAndQuieter) {
  modwriter::Sample lead;
  lead.volume = 40;
  const score::Track dry = score::Parse("C-5 . D-5v20:2 . .", 1);
  const score::Track wet = score::Echo(dry, 2, 0.5, {lead});
  ASSERT_EQ(wet.size(), dry.size());
  EXPECT_EQ(wet[0].note, kNoNote);
  EXPECT_EQ(wet[2].note, 60);
  EXPECT_EQ(wet[2].volume, 20);  // half the sample's own volume
  EXPECT_EQ(wet[4].note, 62);
  EXPECT_EQ(wet[4].volume, 10);

  // Let go of too late for its echo, the note's echo still stops at the end;
  // a note struck too late is lost.
  const score::Track cut = score::Echo(score::Parse("C-5 . . ^^ .", 1), 3, 0.5, {lead});
  EXPECT_EQ(cut[3].note, 60);
  EXPECT_EQ(cut[4].note, modwriter::kNoteCut);
  const score::Track late = score::Echo(score::Parse("C-5 . . D-5 .", 1), 3, 0.5, {lead});
  EXPECT_EQ(late[4].note, kNoNote);
}

TEST(Score, SectionsBecomeWholePatternsInPlayOrder) {
  score::Score s("test", 2, 6, 125);
  s.Add(modwriter::Sample{});
  s.Section("long", {score::Parse("C-4:64 D-4:64", 1), {}});
  s.Section("short", {score::Rest(64), score::Parse("E-4:64", 1)});
  s.Play("short");
  s.Play("long");
  const modwriter::Song song = s.Finish();
  ASSERT_EQ(song.patterns.size(), 3u);
  EXPECT_EQ(song.orders, (std::vector<std::uint8_t>{2, 0, 1}));
  EXPECT_EQ(song.patterns[1].at(0, 0).note, 50);
  EXPECT_EQ(song.patterns[2].at(0, 1).note, 52);
  EXPECT_THROW(s.Section("ragged", {score::Rest(64), score::Rest(32)}), std::invalid_argument);
  EXPECT_THROW(s.Section("odd", {score::Rest(40)}), std::invalid_argument);
  EXPECT_THROW(s.Play("missing"), std::invalid_argument);
}

}  // namespace
