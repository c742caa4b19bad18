#include "module_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/soundkit.h"
#include "players.h"

namespace {

using composer_test::Bytes;
using composer_test::OpenMptModule;
using composer_test::XmpModule;
using modwriter::Cell;
using modwriter::Pattern;
using modwriter::Sample;
using modwriter::Song;

// Each sample is a distinct looped wave so that a mix-up of data, length or
// order between samples shows.
Sample TestSample(int k) {
  Sample sample;
  sample.name = "wave " + std::to_string(k);
  const int length = 64 + 16 * k;
  for (int i = 0; i < length; ++i)
    sample.data.push_back(static_cast<std::int8_t>(std::lround(100 * std::sin(i * (k + 1) * 0.1))));
  sample.loop = true;
  sample.loop_start = 16;
  sample.loop_end = static_cast<std::uint32_t>(length);
  sample.volume = static_cast<std::uint8_t>(34 + k);
  return sample;
}

// Two patterns in three orders: the first plays C-4 with every sample, one
// sample per row, cycling over the channels so that the last channel gets a note.
Song TestSong(int channels, int samples) {
  Song song;
  song.title = "writer test";
  song.channels = channels;
  for (int k = 0; k < samples; ++k) song.samples.push_back(TestSample(k));
  Pattern first(channels);
  for (int k = 0; k < samples; ++k) {
    Cell& cell = first.at(k, (k + channels - 1) % channels);
    cell.note = 48;
    cell.instrument = static_cast<std::uint8_t>(k + 1);
  }
  first.at(40, 0) = Cell{60, 1, modwriter::kNoVolume, 'H', 0x24};  // vibrato
  first.at(41, 0).volume = 32;
  Pattern second(channels);
  second.at(0, 0) = Cell{50, 1, modwriter::kNoVolume, 0, 0};
  song.patterns = {first, second};
  song.orders = {0, 1, 0};
  return song;
}

const xmp_event& XmpEvent(XmpModule& xmp, int pattern, int row, int channel) {
  const xmp_module& mod = xmp.module();
  return mod.xxt[mod.xxp[pattern]->index[channel]]->event[row];
}

// With `from_loop_start` the player is expected to hold only the looped part,
// as Soundtracker played it.
void ExpectSampleData(XmpModule& xmp, const Song& song, bool from_loop_start = false) {
  const xmp_module& mod = xmp.module();
  for (std::size_t k = 0; k < song.samples.size(); ++k) {
    SCOPED_TRACE("sample " + std::to_string(k));
    const xmp_sample& got = mod.xxs[k];
    const Sample& want = song.samples[k];
    const std::uint32_t skip = from_loop_start ? want.loop_start : 0;
    ASSERT_EQ(got.len, static_cast<int>(want.data.size() - skip));
    EXPECT_EQ(got.lps, static_cast<int>(want.loop_start - skip));
    EXPECT_EQ(got.lpe, static_cast<int>(want.loop_end - skip));
    EXPECT_TRUE(got.flg & XMP_SAMPLE_LOOP);
    for (std::size_t i = skip; i < want.data.size(); ++i)
      ASSERT_EQ(static_cast<std::int8_t>(got.data[i - skip]), want.data[i]) << "at " << i;
  }
}

// Loudest sample value of a short libxmp render.
int RenderPeak(XmpModule& xmp, int frames) {
  xmp_start_player(xmp.context, 44100, 0);
  int peak = 0;
  for (int f = 0; f < frames && xmp_play_frame(xmp.context) == 0; ++f) {
    xmp_frame_info info{};
    xmp_get_frame_info(xmp.context, &info);
    const auto* pcm = static_cast<const std::int16_t*>(info.buffer);
    for (int i = 0; i < info.buffer_size / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
  }
  xmp_end_player(xmp.context);
  return peak;
}

TEST(WriteS3M, BothPlayersLoadTheSongAsWritten) {
  Song song = TestSong(6, 5);
  song.panning = {0, 15, 4, 11, 7, 8};
  song.initial_speed = 5;
  song.initial_tempo = 140;
  song.global_volume = 50;
  const Bytes bytes = modwriter::WriteS3M(song);
  ASSERT_EQ(std::string(bytes.begin() + 44, bytes.begin() + 48), "SCRM");

  XmpModule xmp(bytes);
  ASSERT_EQ(xmp.status, 0);
  const xmp_module& mod = xmp.module();
  EXPECT_EQ(mod.chn, 6);
  EXPECT_EQ(mod.ins, 5);
  EXPECT_EQ(mod.pat, 2);
  EXPECT_EQ(mod.spd, 5);
  EXPECT_EQ(mod.bpm, 140);
  EXPECT_LT(mod.xxc[0].pan, 0x20);
  EXPECT_GT(mod.xxc[1].pan, 0xE0);
  EXPECT_LT(mod.xxc[2].pan, mod.xxc[4].pan);
  ExpectSampleData(xmp, song);
  EXPECT_EQ(XmpEvent(xmp, 0, 4, 3).ins, 5);
  EXPECT_EQ(XmpEvent(xmp, 1, 0, 0).note, XmpEvent(xmp, 0, 0, 5).note + 2);
  EXPECT_GT(RenderPeak(xmp, 50), 1000);

  OpenMptModule mpt(bytes);
  EXPECT_EQ(mpt.warnings(), "");
  EXPECT_EQ(mpt.module->get_num_channels(), 6);
  EXPECT_EQ(mpt.module->get_num_samples(), 5);
  EXPECT_EQ(mpt.module->get_num_orders(), 3);
  EXPECT_EQ(mpt.module->get_metadata("title"), "writer test");
  EXPECT_NE(mpt.module->get_metadata("type_long").find("Scream Tracker 3"), std::string::npos);
  EXPECT_EQ(mpt.module->format_pattern_row_channel_command(0, 40, 0, openmpt::module::command_effect), "H");
  EXPECT_EQ(mpt.module->format_pattern_row_channel_command(0, 41, 0, openmpt::module::command_volumeffect), "v");
  EXPECT_EQ(mpt.module->get_pattern_row_channel_command(0, 41, 0, openmpt::module::command_volume), 32);
}

struct TagCase {
  const char* tag;
  int channels;
  bool xmp_knows = true;  // libxmp 4.5 has no loader for the OCTA tag
};

// Test names and failure messages show the tag, not the bytes of the struct.
void PrintTo(const TagCase& c, std::ostream* out) { *out << '"' << c.tag << '"'; }

class WriteModTag : public testing::TestWithParam<TagCase> {};

TEST_P(WriteModTag, LoadsWithTheTagsChannelCountAndTheSampleData) {
  const TagCase& c = GetParam();
  const Song song = TestSong(c.channels, 31);
  const Bytes bytes = modwriter::WriteMod(song, c.tag);
  ASSERT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), c.tag);

  OpenMptModule mpt(bytes);
  EXPECT_EQ(mpt.warnings(), "");
  EXPECT_EQ(mpt.module->get_num_channels(), c.channels);
  EXPECT_EQ(mpt.module->get_num_samples(), 31);
  // Row 0 goes to the last channel: a wrong row width would lose or move it.
  EXPECT_EQ(mpt.module->get_pattern_row_channel_command(0, 0, c.channels - 1, openmpt::module::command_instrument), 1);

  XmpModule xmp(bytes);
  if (!c.xmp_knows) {
    EXPECT_NE(xmp.status, 0) << "libxmp learned this tag: drop the exception";
    return;
  }
  ASSERT_EQ(xmp.status, 0);
  EXPECT_EQ(xmp.module().chn, c.channels);
  EXPECT_EQ(xmp.module().len, 3);
  ExpectSampleData(xmp, song);
  EXPECT_EQ(XmpEvent(xmp, 0, 0, c.channels - 1).ins, 1);
  EXPECT_EQ(XmpEvent(xmp, 0, 30, (30 + c.channels - 1) % c.channels).ins, 31);
  EXPECT_GT(RenderPeak(xmp, 50), 1000);
}

INSTANTIATE_TEST_SUITE_P(Tags, WriteModTag,
                         testing::Values(TagCase{"M.K.", 4}, TagCase{"M!K!", 4}, TagCase{"FLT4", 4},
                                         TagCase{"OCTA", 8, false}, TagCase{"2CHN", 2}, TagCase{"6CHN", 6},
                                         TagCase{"8CHN", 8}, TagCase{"16CH", 16}, TagCase{"32CH", 32},
                                         TagCase{"TDZ4", 4}),
                         [](const auto& param_info) {
                           std::string name;
                           for (char ch : std::string(param_info.param.tag))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name + "_" + std::to_string(param_info.index);
                         });

TEST(WriteMod, FewerSongChannelsThanTheTagArePaddedWithSilence) {
  const Bytes bytes = modwriter::WriteMod(TestSong(3, 4), "8CHN");
  XmpModule xmp(bytes);
  ASSERT_EQ(xmp.status, 0);
  EXPECT_EQ(xmp.module().chn, 8);
  EXPECT_EQ(XmpEvent(xmp, 0, 0, 2).ins, 1);
  EXPECT_EQ(XmpEvent(xmp, 0, 0, 7).ins, 0);
}

TEST(WriteMod, UntaggedFormHoldsFifteenSamplesOnFourChannels) {
  const Song song = TestSong(4, 15);
  const Bytes bytes = modwriter::WriteMod(song, "");
  std::size_t data = 0;
  for (const auto& s : song.samples) data += s.data.size();
  EXPECT_EQ(bytes.size(), 600u + 2u * 1024u + data);  // no tag, two patterns

  OpenMptModule mpt(bytes);
  EXPECT_EQ(mpt.module->get_num_channels(), 4);
  EXPECT_EQ(mpt.module->get_num_samples(), 15);
  EXPECT_EQ(mpt.module->get_num_orders(), 3);

  XmpModule xmp(bytes);
  ASSERT_EQ(xmp.status, 0);
  EXPECT_EQ(xmp.module().chn, 4);
  ExpectSampleData(xmp, song, true);
  EXPECT_EQ(XmpEvent(xmp, 0, 14, (14 + 3) % 4).ins, 15);
  EXPECT_GT(RenderPeak(xmp, 50), 1000);
}

TEST(WriteMod, NotesEffectsAndVolumesMeanWhatTheyMeantInS3M) {
  const Song song = TestSong(4, 4);
  OpenMptModule s3m(modwriter::WriteS3M(song));
  OpenMptModule mod(modwriter::WriteMod(song, "M.K."));
  using M = openmpt::module;
  for (int row : {0, 1, 40}) {
    for (int channel = 0; channel < 4; ++channel) {
      SCOPED_TRACE("row " + std::to_string(row) + " channel " + std::to_string(channel));
      EXPECT_EQ(mod.module->get_pattern_row_channel_command(0, row, channel, M::command_note),
                s3m.module->get_pattern_row_channel_command(0, row, channel, M::command_note));
    }
  }
  EXPECT_EQ(mod.module->get_pattern_row_channel_command(1, 0, 0, M::command_note),
            s3m.module->get_pattern_row_channel_command(1, 0, 0, M::command_note));
  // Vibrato stays vibrato; a volume column becomes the C command.
  EXPECT_EQ(mod.module->format_pattern_row_channel_command(0, 40, 0, M::command_effect), "4");
  EXPECT_EQ(mod.module->get_pattern_row_channel_command(0, 40, 0, M::command_parameter), 0x24);
  EXPECT_EQ(mod.module->format_pattern_row_channel_command(0, 41, 0, M::command_effect), "C");
  EXPECT_EQ(mod.module->get_pattern_row_channel_command(0, 41, 0, M::command_parameter), 32);
}

// The writer writes a MOD tag only where the magazine's header rule takes
// the file, and with the channel count the kit reads from it: CD81, which
// libxmp would load but the magazine does not play, is refused like FLT8.
TEST(WriteMod, WritesOnlyTagsTheMagazinePlaysWithTheirChannels) {
  const struct {
    const char* tag;
    int channels;  // 0: neither written nor played
  } cases[] = {
      {"M.K.", 4},  {"M!K!", 4}, {"FLT4", 4}, {"OCTA", 8}, {"1CHN", 1}, {"9CHN", 9}, {"10CH", 10},
      {"32CH", 32}, {"TDZ1", 1}, {"TDZ9", 9}, {"CD81", 0}, {"FLT8", 0}, {"M.K", 0},  {"SCRM", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    Bytes header(1084, 0);
    std::memcpy(header.data() + 1080, c.tag, std::strlen(c.tag));
    EXPECT_EQ(platform::IdentifyModuleHeader(platform::ModulePlayerId::kMod, header.data()), c.channels > 0);
    if (c.channels == 0) {
      EXPECT_THROW(modwriter::WriteMod(TestSong(1, 4), c.tag), modwriter::FormatError);
      continue;
    }
    const Bytes bytes = modwriter::WriteMod(TestSong(1, 4), c.tag);
    EXPECT_TRUE(platform::IdentifyModuleHeader(platform::ModulePlayerId::kMod, bytes.data()));
    EXPECT_EQ(platform::HeaderChannelCount(platform::ModulePlayerId::kMod, bytes.data()), c.channels);
  }
}

// Tags the rule takes but no MOD writer should write: no count, a count of
// none, or more channels than a MOD holds.
TEST(WriteMod, RefusesTagsThatNameNoChannelsAMODHolds) {
  for (const char* tag : {"ACHN", "0CHN", "00CH", "33CH", "TDZx"}) {
    SCOPED_TRACE(tag);
    EXPECT_THROW(modwriter::WriteMod(TestSong(1, 4), tag), modwriter::FormatError);
  }
}

// Songs that no file of the format can hold are refused rather than written wrong.
TEST(Writers, RefuseSongsTheFormatCannotHold) {
  struct Case {
    const char* what;
    void (*spoil)(Song&);
    bool s3m_fails;
    const char* mod_tag;  // tag to try WriteMod with
  };
  const Case cases[] = {
      {"order names a missing pattern", [](Song& s) { s.orders.push_back(7); }, true, "M.K."},
      {"no orders", [](Song& s) { s.orders.clear(); }, true, "M.K."},
      {"instrument beyond the samples", [](Song& s) { s.patterns[0].at(3, 1).instrument = 9; }, true, "M.K."},
      {"loop past the end", [](Song& s) { s.samples[0].loop_end = 5000; }, true, "M.K."},
      {"volume above 64", [](Song& s) { s.patterns[0].at(3, 1).volume = 65; }, true, "M.K."},
      {"more channels than the tag", [](Song&) {}, false, "2CHN"},
      {"unknown tag", [](Song&) {}, false, "ABCD"},
      {"note below the MOD range", [](Song& s) { s.patterns[0].at(5, 0).note = 12; }, false, "M.K."},
      {"volume beside an effect", [](Song& s) { s.patterns[0].at(40, 0).volume = 20; }, false, "M.K."},
      {"effect without a MOD form", [](Song& s) { s.patterns[0].at(9, 0).effect = 'I'; }, false, "M.K."},
      {"C2 speed off the finetune range", [](Song& s) { s.samples[1].c2_speed = 16726; }, false, "M.K."},
      {"sixteen samples untagged", [](Song& s) { s.samples.resize(16, s.samples[0]); }, false, ""},
      {"note above Soundtracker's range", [](Song& s) { s.patterns[0].at(5, 0).note = 72; }, false, ""},
      {"C2 speed above 16 bits", [](Song& s) { s.samples[0].c2_speed = 70000; }, true, "M.K."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Song song = TestSong(4, 4);
    c.spoil(song);
    if (c.s3m_fails) EXPECT_THROW(modwriter::WriteS3M(song), modwriter::FormatError);
    else EXPECT_NO_THROW(modwriter::WriteS3M(song));
    EXPECT_THROW(modwriter::WriteMod(song, c.mod_tag), modwriter::FormatError);
  }
}

}  // namespace
