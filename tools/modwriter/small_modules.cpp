#include "tools/modwriter/small_modules.h"

#include "platform/mod_tags.h"
#include "tools/modwriter/module_writer.h"

namespace modwriter {

namespace {

Song MakeSong(const SmallSong& small, bool mod) {
  Song song;
  song.title = "test";
  song.channels = small.channels;
  song.initial_speed = static_cast<std::uint8_t>(small.speed);
  song.initial_tempo = static_cast<std::uint8_t>(small.tempo);

  Sample wave;
  // Sixteen bytes low and sixteen high make a wave 32 samples long.
  for (int i = 0; i < small.sample_bytes; ++i) wave.data.push_back((i / 16) % 2 ? 100 : -100);
  song.samples.push_back(wave);

  Pattern pattern(small.channels);
  for (int channel = 0; channel < small.channels; ++channel) {
    Cell& cell = pattern.at(0, channel);
    // C-4 on every MOD channel; a scale upwards from C-4 in S3M.
    cell.note = static_cast<std::uint8_t>(48 + (mod ? 0 : channel % 12));
    cell.instrument = 1;
  }
  if (mod && small.mod_speed_effect >= 0) {
    Cell& cell = pattern.at(0, 0);
    // WriteMod turns both letters into command F with the value unchanged; the letter only has to
    // fit the range that translation accepts.
    cell.effect = small.mod_speed_effect < 32 ? 'A' : 'T';
    cell.param = static_cast<std::uint8_t>(small.mod_speed_effect);
  }
  // In a MOD the break keeps off channel 0, which may hold the speed command.
  Cell& brk = pattern.at(small.rows - 1, mod && small.channels > 1 ? 1 : 0);
  brk.effect = 'C';
  brk.param = 0;
  song.patterns.push_back(pattern);
  song.orders = {0};
  return song;
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

std::string SmallS3m(const SmallSong& song, std::string_view tag_at_1080) {
  std::string file = Text(WriteS3M(MakeSong(song, false)));
  if (!tag_at_1080.empty()) {
    if (file.size() < 1080 + tag_at_1080.size()) file.resize(1080 + tag_at_1080.size(), '\0');
    file.replace(1080, tag_at_1080.size(), tag_at_1080);
  }
  return file;
}

std::string SmallMod(const SmallSong& song, std::string_view tag) {
  const Song mod = MakeSong(song, true);
  if (tag.empty() || platform::ModTagChannels(tag).value_or(0) >= song.channels) return Text(WriteMod(mod, tag));
  const std::string layout =
      song.channels < 10 ? std::to_string(song.channels) + "CHN" : std::to_string(song.channels) + "CH";
  std::string file = Text(WriteMod(mod, layout));
  file.replace(1080, 4, tag.substr(0, 4));
  return file;
}

void PutLE16(std::string& file, std::size_t at, unsigned value) {
  file.at(at) = static_cast<char>(value & 0xFF);
  file.at(at + 1) = static_cast<char>((value >> 8) & 0xFF);
}

void PutLE32(std::string& file, std::size_t at, std::uint32_t value) {
  PutLE16(file, at, value & 0xFFFF);
  PutLE16(file, at + 2, value >> 16);
}

// The unsigned casts keep bytes above 127 from turning negative before they are joined.
unsigned GetLE16(const std::string& file, std::size_t at) {
  return static_cast<unsigned char>(file.at(at)) | static_cast<unsigned char>(file.at(at + 1)) << 8;
}

}  // namespace modwriter
