// Writes the fuzzers' seed inputs: modules of both formats in several
// shapes, and a few option lines. Usage: rix4_fuzz_seeds MODULE_DIR OPTION_DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/modwriter/small_modules.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MODULE_DIR OPTION_DIR\n", argv[0]);
    return 2;
  }
  const fs::path modules = argv[1];
  const fs::path options = argv[2];
  fs::create_directories(modules);
  fs::create_directories(options);
  auto write = [](const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };

  using modwriter::SmallMod;
  using modwriter::SmallS3m;
  for (int channels : {1, 4, 8, 16, 32})
    write(modules / ("s3m-" + std::to_string(channels) + "ch.s3m"), SmallS3m({.channels = channels}));
  write(modules / "s3m-long.s3m",
        SmallS3m({.channels = 6, .rows = 64, .speed = 6, .tempo = 150, .sample_bytes = 4000}));
  write(modules / "s3m-with-mod-tag.s3m", SmallS3m({.channels = 4}, "M.K."));
  const std::vector<std::pair<std::string, int>> tags = {{"M.K.", 4},  {"M!K!", 4},  {"FLT4", 4},
                                                         {"OCTA", 8},  {"6CHN", 6},  {"8CHN", 8},
                                                         {"16CH", 16}, {"32CH", 32}, {"TDZ4", 4}};
  for (const auto& [tag, channels] : tags)
    write(modules / ("mod-" + tag + ".mod"), SmallMod({.channels = channels}, tag));
  write(modules / "mod-speed.mod", SmallMod({.channels = 4, .mod_speed_effect = 0x21}, "M.K."));
  write(modules / "mod-untagged.mod", SmallMod({}, ""));
  write(modules / "short.s3m", SmallS3m({}).substr(0, 1083));

  const std::vector<std::string> lines = {
      "-s4 -m22050\nx\n-s5",
      "\nx\n-p2a0\n-i7\n-d1",
      "-s4-p220 junk  /e\nx\n-s1",
      "-o8m -m$AC44\nx\n-o1s\n-t\n-u\n-v",
      "\nx\n-s3\n-p530",
      "-m70000 -p12220\nx\ny",
      "\n-s4\n-",
  };
  for (std::size_t i = 0; i < lines.size(); ++i) write(options / ("options-" + std::to_string(i)), lines[i]);
  return 0;
}
