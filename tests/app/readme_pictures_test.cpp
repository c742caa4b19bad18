// The README shows four screens as the program draws them, each pixel as a
// 2 x 2 block (docs/img/). When a screen changes, these pictures must be
// written again, or the README shows a program that no longer exists.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "testing/headless.h"
#include "tools/png/indexed_png.h"

namespace {

constexpr const char* kRewrite = "write the README's pictures again with: cmake --build build --target readme-pictures";

TEST(ReadmePictures, ShowTheScreensAsTheProgramDrawsThemNow) {
  const std::map<std::string, Frame> drawn = [] {
    std::map<std::string, Frame> frames;
    const Tour tour = MakeTour();
    platform::TestMachine machine;
    machine.script = tour.steps;
    machine.on_show = [&](const Frame& frame, bool) {
      const std::string& name = tour.names[machine.next_step];
      if (!name.empty()) frames[name] = frame;
    };
    RunHeadless(machine);
    return frames;
  }();
  for (const char* name : {"title", "contents", "article-25-12", "music"}) {
    ASSERT_EQ(drawn.count(name), 1u) << "the tour shows no " << name;
    const Frame& frame = drawn.at(name);
    const std::string differences = DifferencesFromPng(std::string(RIX4_SOURCE_DIR) + "/docs/img/" + name + ".png",
                                                       {frame.data(), kScreenWidth, kScreenHeight, kScreenWidth}, 2);
    EXPECT_EQ(differences, "") << kRewrite;
  }
}

}  // namespace
