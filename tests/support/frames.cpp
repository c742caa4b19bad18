#include "tests/support/frames.h"

#include <cstdlib>
#include <filesystem>

#include "screen/page_frame.h"
#include "testing/frame_png.h"

int Pixel(const Frame& frame, int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; }

Frame DrawOnFreshScreen(const std::function<void()>& draw) {
  static platform::TestMachine machine;
  machine = platform::TestMachine{};
  platform::InstallMachine(&machine);
  platform::ResetGraphics();
  std::int16_t driver = kDriverVga, mode = kModeVgaHi;
  InitGraph(driver, mode, "");
  draw();
  Frame frame = platform::CurrentFrame();
  platform::ResetGraphics();
  return frame;
}

Frame RenderText(int font, int direction, int size, int colour, int x, int y, std::string_view text) {
  return DrawOnFreshScreen([&] {
    SetTextStyle(font, direction, size);
    SetColor(colour);
    OutTextXY(x, y, text);
  });
}

::testing::AssertionResult TextAt(const Frame& frame, int font, int size, int colour, int x, int y,
                                  std::string_view text, int left, int top, int right, int bottom) {
  const Frame expected = RenderText(font, kHorizDir, size, colour, x, y, text);
  static const Frame page = DrawOnFreshScreen(DrawPageFrame);
  int ink = 0;
  for (int py = top; py <= bottom; ++py)
    for (int px = left; px <= right; ++px) {
      const int want = Pixel(expected, px, py) ? colour : Pixel(page, px, py);
      if (Pixel(expected, px, py)) ++ink;
      if (Pixel(frame, px, py) != want)
        return ::testing::AssertionFailure() << "\"" << text << "\" at (" << x << ", " << y << "): pixel (" << px
                                             << ", " << py << ") is " << Pixel(frame, px, py) << ", expected " << want;
    }
  if (ink == 0) return ::testing::AssertionFailure() << "\"" << text << "\" draws nothing in the rectangle";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatchesGolden(const Frame& frame, const std::string& name) {
  const std::string golden = std::string(RIX4_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  if (const char* update = std::getenv("RIX4_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::string error;
    if (!WriteFramePng(golden, frame, &error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
  }
  std::string error;
  const auto expected = ReadFramePng(golden, &error);
  if (!expected)
    return ::testing::AssertionFailure() << error << " (run the tests with RIX4_UPDATE_GOLDEN=1 to make it)";
  int differing = 0, first_x = -1, first_y = -1;
  Frame diff{};
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool same = Pixel(frame, x, y) == Pixel(*expected, x, y);
      diff[static_cast<std::size_t>(y * kScreenWidth + x)] = same ? (Pixel(frame, x, y) ? 8 : 0) : 12;
      if (!same && differing++ == 0) first_x = x, first_y = y;
    }
  if (differing == 0) return ::testing::AssertionSuccess();
  const std::filesystem::path out = std::filesystem::path(RIX4_BINARY_DIR) / "golden-diff";
  std::filesystem::create_directories(out);
  WriteFramePng((out / (name + "-actual.png")).string(), frame);
  WriteFramePng((out / (name + "-diff.png")).string(), diff);
  return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at (" << first_x
                                       << ", " << first_y << "); see " << out.string();
}
