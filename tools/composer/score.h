#pragma once
// A small note language for writing tracker patterns by hand, and a score
// that gathers instruments, sections and the play order into a song.
//
// A track is a run of tokens separated by spaces, one row each ('|' may mark
// bars and is skipped):
//   C-5  C#5  Bb4     a note (octave digit, C-4 is middle C)
//   ^^                note cut
//   .                 nothing
// followed by any of
//   @3                instrument 3 instead of the track's own
//   v40               volume 0..64 (decimal)
//   H24  J47  D04     an effect letter with its two hex digits
//   :8                the token lasts 8 rows; its effect goes on every one,
//                     its note and volume only on the first
// e.g. "A-5v48:4 C-6:2 .H24:2" or ".D08:16".

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "module_writer.h"

namespace score {

using Track = std::vector<modwriter::Cell>;

// Parses a track; throws std::invalid_argument naming a bad token.
Track Parse(std::string_view text, int instrument);
int NoteNumber(std::string_view name);  // "F#3" -> 42

Track Rest(int rows);
// `times` copies of a bar of text, for writing a figure once.
std::string Join(int times, const std::string& text);
Track operator+(Track a, const Track& b);
Track Repeat(const Track& track, int times);

// The same track later and quieter, as a tape echo would give it back; rows
// pushed past the end are lost, but a note cut among them still ends the
// echo on the last row. A note without a volume echoes at its sample's own
// volume, taken from `samples`, times `gain`.
Track Echo(const Track& track, int delay_rows, double gain, const std::vector<modwriter::Sample>& samples);

class Score {
 public:
  Score(std::string title, int channels, int speed, int tempo);

  // Returns the instrument number.
  int Add(modwriter::Sample sample);
  // One track per channel, each a whole number of 64-row patterns long and all
  // of the same length; missing channels stay empty.
  void Section(const std::string& name, const std::vector<Track>& tracks);
  void Play(const std::string& name);
  void Pan(std::vector<std::uint8_t> panning);

  const std::vector<modwriter::Sample>& samples() const { return song_.samples; }
  // The section each order of the play order belongs to.
  const std::vector<std::string>& Form() const { return form_; }
  modwriter::Song Finish() const;

 private:
  modwriter::Song song_;
  std::map<std::string, std::vector<std::uint8_t>> sections_;
  std::vector<std::string> form_;
};

}  // namespace score
