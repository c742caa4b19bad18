#pragma once
// An in-memory tracker song and writers that turn it into Scream Tracker 3
// (S3M) and ProTracker-family (MOD) module files.
//
// Notes are counted in semitones, octave * 12 + semitone, with C-4 (48) the
// note that plays a sample at its C2 speed, as Scream Tracker counts them.
// Effects are stored as Scream Tracker command letters; WriteMod translates
// them into their MOD counterparts.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace modwriter {

inline constexpr std::uint8_t kNoNote = 255;
inline constexpr std::uint8_t kNoteCut = 254;  // "^^" in Scream Tracker
inline constexpr std::uint8_t kNoVolume = 255;
inline constexpr int kRowsPerPattern = 64;
inline constexpr int kMaxChannels = 32;

struct Sample {
  std::string name;               // up to 28 characters in S3M, 22 in MOD
  std::vector<std::int8_t> data;  // 8-bit signed PCM
  bool loop = false;
  std::uint32_t loop_start = 0;   // in sample frames
  std::uint32_t loop_end = 0;     // one past the last frame of the loop
  std::uint8_t volume = 64;       // 0..64
  std::uint32_t c2_speed = 8363;  // playback rate of C-4, in Hz
};

struct Cell {
  std::uint8_t note = kNoNote;      // octave * 12 + semitone, kNoteCut, or kNoNote
  std::uint8_t instrument = 0;      // 1-based sample number, 0 = none
  std::uint8_t volume = kNoVolume;  // 0..64, or kNoVolume
  char effect = 0;                  // Scream Tracker command letter 'A'..'Z', 0 = none
  std::uint8_t param = 0;
};

// 64 rows of `channels` cells each, row-major.
struct Pattern {
  int channels = 0;
  std::vector<Cell> cells;

  explicit Pattern(int channel_count = 4)
      : channels(channel_count), cells(static_cast<std::size_t>(kRowsPerPattern * channel_count)) {}
  Cell& at(int row, int channel) { return cells.at(static_cast<std::size_t>(row * channels + channel)); }
  const Cell& at(int row, int channel) const { return cells.at(static_cast<std::size_t>(row * channels + channel)); }
};

struct Song {
  std::string title;                  // up to 28 characters in S3M, 20 in MOD
  int channels = 4;                   // 1..32
  std::vector<Sample> samples;        // instrument k is samples[k - 1]
  std::vector<Pattern> patterns;      // every pattern has `channels` channels
  std::vector<std::uint8_t> orders;   // pattern numbers in play order
  std::uint8_t initial_speed = 6;     // ticks per row
  std::uint8_t initial_tempo = 125;   // beats per minute, 32..255
  std::uint8_t global_volume = 64;    // 0..64
  std::uint8_t master_volume = 48;    // 16..127, the S3M mixing volume
  std::vector<std::uint8_t> panning;  // per channel, 0 (left) .. 15 (right); empty = alternate
};

// A song that does not fit the format: an error in the caller, never a
// half-written file.
struct FormatError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// Writes a Scream Tracker 3.20 module with unsigned samples and stored panning.
std::vector<std::uint8_t> WriteS3M(const Song& song);

// Writes a 31-sample MOD with the 4-byte tag at offset 1080, one the
// magazine plays (platform/mod_tags.h: "M.K.", "M!K!", "FLT4", "OCTA",
// "xCHN", "xxCH", "TDZx" with digits for x), which also fixes the channel
// count, 1 to 32; a song with fewer channels is padded with silent ones. An
// empty tag writes the old untagged 15-sample, 4-channel Soundtracker form,
// where notes lie in C-3..B-5 and a looped sample sounds from its loop start
// on. Otherwise notes must lie in C-2..B-6. C2 speeds must be within the
// finetune range of 8363 Hz, and a cell may carry a volume only when it has
// no effect (the volume becomes a C command).
std::vector<std::uint8_t> WriteMod(const Song& song, std::string_view tag);

}  // namespace modwriter
