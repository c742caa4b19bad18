// The tunes of the archive site: one pass of each module, as long as an
// independent player says the tune is, in an Ogg Opus file of the bitrate
// asked for.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <libopenmpt/libopenmpt.hpp>

#include "editions/site_audio.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Seconds of audio in an Ogg Opus file: the last page's granule position,
// less the pre-skip, at 48 kHz. Negative when the file is not Ogg Opus.
double OpusSeconds(const std::string& ogg) {
  std::size_t pos = 0;
  std::int64_t granule = -1;
  int pre_skip = -1;
  auto u8 = [&](std::size_t at) { return static_cast<std::uint8_t>(ogg[at]); };
  while (pos + 27 <= ogg.size() && ogg.compare(pos, 4, "OggS") == 0) {
    const int segments = u8(pos + 26);
    std::size_t body = 0;
    for (int k = 0; k < segments; ++k) body += u8(pos + 27 + static_cast<std::size_t>(k));
    const std::size_t start = pos + 27 + static_cast<std::size_t>(segments);
    if (start + body > ogg.size()) return -1;
    if (pre_skip < 0) {
      if (ogg.compare(start, 8, "OpusHead") != 0) return -1;
      pre_skip = u8(start + 10) | u8(start + 11) << 8;
    }
    granule = 0;
    for (int k = 7; k >= 0; --k) granule = granule << 8 | u8(pos + 6 + static_cast<std::size_t>(k));
    pos = start + body;
  }
  if (pos != ogg.size() || pre_skip < 0) return -1;
  return static_cast<double>(granule - pre_skip) / 48000;
}

class SiteTunes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rix4-site-tunes-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SiteTunes, OnePassOfEachModuleAtTheBitrateAskedFor) {
  for (const char* name : {"rix4_1.s3m", "rix4_2.s3m"}) {
    SCOPED_TRACE(name);
    const fs::path module = fs::path(RIX4_BINARY_DIR) / name;
    const std::string bytes = ReadBytes(module);
    ASSERT_GT(bytes.size(), 96u);
    std::ostringstream log;
    const openmpt::module reference(bytes.data(), bytes.size(), log);

    std::string error;
    const std::vector<std::uint8_t> module_bytes(bytes.begin(), bytes.end());
    const auto tune = EncodeTune(module_bytes, name, 48000, &error);
    ASSERT_TRUE(tune) << error;
    EXPECT_EQ(tune->title, reference.get_metadata("title"));
    EXPECT_NEAR(tune->seconds, reference.get_duration_seconds(), 0.5);
    const std::string& ogg = tune->ogg;
    EXPECT_NEAR(OpusSeconds(ogg), tune->seconds, 0.05);
    const double bits_per_second = 8.0 * static_cast<double>(ogg.size()) / tune->seconds;
    EXPECT_GT(bits_per_second, 48000 * 0.7);
    EXPECT_LT(bits_per_second, 48000 * 1.3);
  }
}

TEST_F(SiteTunes, SaysWhatWentWrong) {
  struct Case {
    std::string module, name;
  } cases[] = {
      {"not a module", "junk.s3m"},
      {"", "empty.s3m"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::vector<std::uint8_t> bytes(c.module.begin(), c.module.end());
    EXPECT_FALSE(EncodeTune(bytes, c.name, 48000, &error)) << c.name;
    EXPECT_NE(error.find("cannot read the module"), std::string::npos) << error;
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
  }
}

}  // namespace
