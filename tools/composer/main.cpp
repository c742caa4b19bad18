// Writes the magazine's two tunes, rix4_1.s3m and rix4_2.s3m, into the
// directory named on the command line.

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "module_writer.h"
#include "tunes.h"

namespace {

// The state is tested after the flush, so an error that appears only when buffered bytes are
// written out also returns false.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rix4-compose OUTPUT-DIRECTORY\n");
    return 2;
  }
  const std::string dir = argv[1];
  try {
    // Both songs are composed while the list is built, before the loop body runs, so an exception
    // from composing either leaves both files untouched. A failure on the second file can still
    // leave the first one written.
    for (const auto& [name, song] :
         {std::pair{"rix4_1.s3m", tunes::Lively().song}, std::pair{"rix4_2.s3m", tunes::Calm().song}}) {
      const std::string path = dir + "/" + name;
      if (!WriteFile(path, modwriter::WriteS3M(song))) {
        std::fprintf(stderr, "rix4-compose: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rix4-compose: %s\n", e.what());
    return 1;
  }
  return 0;
}
