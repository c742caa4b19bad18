#pragma once
// Small S3M and MOD files made on the spot, through the same writer as the
// magazine's tunes: one sample, one short pattern, a note on every channel in
// the first row. Enough for a player to load, sound and come round to the
// start again. The tests, the fuzzers' seeds, the benchmarks and the headless
// run make their modules here.

#include <cstdint>
#include <string>
#include <string_view>

namespace modwriter {

struct SmallSong {
  int channels = 4;
  int rows = 4;               // the pattern breaks after this many rows
  int speed = 3;              // ticks per row
  int tempo = 125;            // beats per minute
  int sample_bytes = 1000;    // an unlooped square wave: it dies away before the song ends
  int mod_speed_effect = -1;  // MOD only: an Fxx command in the first row
};

// An S3M module. `tag_at_1080`, when given, is written at offset 1080 (over
// sample data, the file grown to hold it) without disturbing the module.
std::string SmallS3m(const SmallSong& song, std::string_view tag_at_1080 = "");

// A MOD module with 31 samples and the given 4-byte tag, or an untagged one
// with 15 samples when the tag is empty. A tag that no tracker wrote (or
// one that stands for fewer channels than the song has) is written as it is
// over a file laid out for the song's channel count.
std::string SmallMod(const SmallSong& song, std::string_view tag);

// Little-endian fields, for tests that break a file on purpose.
void PutLE16(std::string& file, std::size_t at, unsigned value);
void PutLE32(std::string& file, std::size_t at, std::uint32_t value);
unsigned GetLE16(const std::string& file, std::size_t at);

}  // namespace modwriter
