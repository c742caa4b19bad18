// rix4-pages DIR: runs the magazine headless and writes every screen it
// shows as a 640 x 480 PNG in the 16-colour palette; with --lang en, the
// screens of the English edition, under the same names; with --scale N, each
// pixel as an N x N block.
// rix4-pages --site DIR [--with-live]: writes the issue as a static site
// (editions/site.h).

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "editions/site.h"
#include "platform/language.h"
#include "testing/frame_png.h"
#include "testing/headless.h"

int main(int argc, char** argv) {
  if (argc >= 3 && argc <= 4 && std::string_view(argv[1]) == "--site") {
    SiteOptions options;
    if (argc == 4 && std::string_view(argv[3]) == "--with-live") options.with_live = true;
    if (argc == 3 || options.with_live) return WriteSite(argv[2], options);
  }
  // --lang en draws the English edition; hu, the default, the Hungarian one.
  // --scale N writes each pixel as an N x N block, for pages that show the
  // screens larger than they are without smoothing them.
  Language language = Language::kHungarian;
  int scale = 1;
  int first = 1;
  for (; first + 1 < argc; first += 2) {
    const std::string_view option = argv[first], value = argv[first + 1];
    if (option == "--lang" && (value == "en" || value == "hu"))
      language = value == "en" ? Language::kEnglish : Language::kHungarian;
    else if (option == "--scale" && value.size() == 1 && value[0] >= '1' && value[0] <= '4') scale = value[0] - '0';
    else break;
  }
  if (argc != first + 1 || argv[first][0] == '-') {
    std::fprintf(stderr,
                 "usage: rix4-pages [--lang hu|en] [--scale 1-4] DIR\n       rix4-pages --site DIR [--with-live]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[first];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "rix4-pages: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }

  const Tour tour = MakeTour(language);
  platform::TestMachine machine;
  machine.script = tour.steps;
  if (language == Language::kEnglish) machine.environment["RIX4_LANG"] = "en";
  int written = 0;
  bool failed = false;
  machine.on_show = [&](const Frame& frame, bool) {
    const std::string& name = tour.names[machine.next_step];
    if (name.empty() || failed) return;  // the first failure is the one to tell
    std::string error;
    if (!WriteFramePng((dir / (name + ".png")).string(), frame, &error, -1, scale)) {
      std::fprintf(stderr, "rix4-pages: %s\n", error.c_str());
      failed = true;
    }
    ++written;
  };
  const HeadlessRun run = RunHeadless(machine);
  if (!run.exit_code || *run.exit_code != 0) {
    std::fprintf(stderr, "rix4-pages: the magazine did not end normally\n");
    return 1;
  }
  std::printf("%d pictures written to %s\n", written, dir.c_str());
  return failed ? 1 : 0;
}
