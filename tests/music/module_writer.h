#pragma once
// Small S3M and MOD files made on the spot: one sample, one short pattern,
// a note on every channel in the first row. Enough for a player to load,
// sound and come round to the start again.

#include <cmath>
#include <cstdint>
#include <string>

namespace module_writer {

struct Song {
  int channels = 4;
  int rows = 4;            // the pattern breaks after this many rows
  int speed = 3;           // ticks per row
  int tempo = 125;         // beats per minute
  int sample_bytes = 1000; // an unlooped square wave: it dies away before the song ends
  int mod_speed_effect = -1;  // MOD only: an Fxx command in the first row
};

inline void Put16(std::string& f, std::size_t at, unsigned v) {
  f[at] = static_cast<char>(v & 0xFF);
  f[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& f, std::size_t at, unsigned v) {
  Put16(f, at, v & 0xFFFF);
  Put16(f, at + 2, v >> 16);
}
inline void Put16Be(std::string& f, std::size_t at, unsigned v) {
  f[at] = static_cast<char>((v >> 8) & 0xFF);
  f[at + 1] = static_cast<char>(v & 0xFF);
}
inline std::size_t Align16(std::string& f) {
  while (f.size() % 16) f.push_back('\0');
  return f.size();
}

inline std::string SquareWave(int bytes, bool is_signed) {
  std::string wave;
  for (int i = 0; i < bytes; ++i) {
    const int high = (i / 16) % 2 ? 100 : -100;
    wave.push_back(static_cast<char>(is_signed ? high : high + 128));
  }
  return wave;
}

// An S3M module. `tag_at_1080`, when given, is written at offset 1080
// without disturbing the module.
inline std::string S3m(const Song& song, const std::string& tag_at_1080 = "") {
  std::string f(96, '\0');
  f.replace(0, 4, "test");
  f[28] = 0x1A;
  f[29] = 16;
  Put16(f, 32, 2);       // orders: pattern 0, end
  Put16(f, 34, 1);       // instruments
  Put16(f, 36, 1);       // patterns
  Put16(f, 40, 0x1320);  // made with ST 3.20
  Put16(f, 42, 2);       // unsigned samples
  f.replace(44, 4, "SCRM");
  f[48] = 64;
  f[49] = static_cast<char>(song.speed);
  f[50] = static_cast<char>(song.tempo);
  f[51] = static_cast<char>(0x80 | 48);  // stereo
  for (int ch = 0; ch < 32; ++ch)
    f[64 + ch] = static_cast<char>(ch < song.channels ? (ch % 2 ? 8 + ch / 2 : ch / 2) : 255);
  f.push_back(0);
  f.push_back(static_cast<char>(0xFF));
  const std::size_t instrument_pointer = f.size();
  f.append(4, '\0');  // one instrument and one pattern parapointer

  const std::size_t instrument = Align16(f);
  Put16(f, instrument_pointer, static_cast<unsigned>(instrument / 16));
  f.append(80, '\0');
  f[instrument] = 1;
  Put32(f, instrument + 16, static_cast<unsigned>(song.sample_bytes));
  f[instrument + 28] = 64;
  Put32(f, instrument + 32, 8363);
  f.replace(instrument + 76, 4, "SCRS");

  const std::size_t pattern = Align16(f);
  Put16(f, instrument_pointer + 2, static_cast<unsigned>(pattern / 16));
  std::string packed;
  for (int row = 0; row < 64; ++row) {
    if (row == 0) {
      for (int ch = 0; ch < song.channels; ++ch) {
        packed.push_back(static_cast<char>(32 | ch));
        packed.push_back(static_cast<char>(0x40 + ch % 12));  // octave 4
        packed.push_back(1);
      }
    }
    if (row == song.rows - 1) {
      packed.push_back(static_cast<char>(128 | 0));
      packed.push_back(3);  // C: pattern break
      packed.push_back(0);
    }
    packed.push_back(0);
  }
  f.append(2, '\0');
  Put16(f, pattern, static_cast<unsigned>(packed.size() + 2));
  f += packed;

  if (!tag_at_1080.empty()) {
    if (f.size() < 1084) f.resize(1084, '\0');
    f.replace(1080, 4, tag_at_1080);
  }
  const std::size_t sample = Align16(f);
  f[instrument + 13] = static_cast<char>((sample / 16) >> 16);
  Put16(f, instrument + 14, static_cast<unsigned>((sample / 16) & 0xFFFF));
  f += SquareWave(song.sample_bytes, false);
  return f;
}

// A MOD module with 31 samples and the given tag, or an untagged one with
// 15 samples when the tag is empty.
inline std::string Mod(const Song& song, const std::string& tag) {
  const int samples = tag.empty() ? 15 : 31;
  std::string f(20 + 30 * samples, '\0');
  f.replace(0, 4, "test");
  const std::size_t s0 = 20;
  Put16Be(f, s0 + 22, static_cast<unsigned>(song.sample_bytes / 2));
  f[s0 + 25] = 64;
  Put16Be(f, s0 + 28, 1);  // no loop
  for (int i = 1; i < samples; ++i) Put16Be(f, 20 + 30 * i + 28, 1);
  f.push_back(1);                       // song length
  f.push_back(static_cast<char>(127));  // restart
  f.append(128, '\0');                  // order 0 -> pattern 0
  f += tag;

  const int channels = song.channels;
  std::string pattern(static_cast<std::size_t>(64 * channels * 4), '\0');
  auto cell = [&](int row, int ch) { return static_cast<std::size_t>((row * channels + ch) * 4); };
  for (int ch = 0; ch < channels; ++ch) {
    const std::size_t c = cell(0, ch);
    const unsigned period = 428;  // C-2
    pattern[c] = static_cast<char>((period >> 8) & 0x0F);
    pattern[c + 1] = static_cast<char>(period & 0xFF);
    pattern[c + 2] = static_cast<char>(1 << 4);  // sample 1
  }
  if (song.mod_speed_effect >= 0) {
    pattern[cell(0, 0) + 2] = static_cast<char>((1 << 4) | 0xF);
    pattern[cell(0, 0) + 3] = static_cast<char>(song.mod_speed_effect);
  }
  const std::size_t brk = cell(song.rows - 1, channels > 1 ? 1 : 0);
  pattern[brk + 2] = 0x0D;  // pattern break
  f += pattern;
  f += SquareWave(song.sample_bytes, true);
  return f;
}

}  // namespace module_writer
