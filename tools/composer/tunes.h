#pragma once
// The magazine's two tunes.

#include <set>
#include <string>
#include <vector>

#include "module_writer.h"

namespace tunes {

// A song with the form it was written in.
struct Piece {
  modwriter::Song song;
  std::vector<std::string> order_sections;  // the section of each order
  std::set<std::string> full_sections;      // sections the whole band plays
  std::vector<int> pad_channels;            // the channels that hold the chords
  int lead_channel = 6;                     // the channel of the melody
};

// "Napos oldal": bright F major, 132 BPM swung 7:5, twelve channels, 3:02 a
// pass: intro (8 bars), verse (16), build (16), chorus (16), breakdown (8),
// rise (8), the last chorus a whole tone up in G (20), outro (8), then
// round to the intro.
Piece Lively();
inline constexpr int kLivelyChannels = 12;

// "Esti part": A minor with seventh chords, 90 BPM in a triplet swing (8:4),
// twelve channels, 3:33 a pass: intro (8 bars), verse (16), chorus (16),
// interlude (8), the verse returning (8), the last chorus (16), outro (8).
Piece Calm();
inline constexpr int kCalmChannels = 12;

}  // namespace tunes
