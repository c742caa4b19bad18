// The page frame and the mouse hit tests every screen shares.

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "screen/mouse.h"
#include "screen/page_frame.h"
#include "tests/support/frames.h"

namespace {

Frame FrameAfter(int thickness) {
  return DrawOnFreshScreen([&] {
    SetLineStyle(kSolidLine, 0, thickness);
    DrawPageFrame();
  });
}

struct Probe {
  const char* what;
  int x, y, colour;
};

TEST(PageFrame, EachAreaHasItsColour) {
  const Frame f = FrameAfter(kNormWidth);
  const Probe probes[] = {
      {"title band", 100, 40, 1},     {"title box", 210, 30, 0},
      {"page box", 290, 65, 0},       {"body", 40, 120, 0},
      {"body grid line", 40, 160, 1}, {"bottom line", 20, 399, 1},
      {"button bar", 20, 470, 8},     {"bar between buttons", 85, 440, 8},
      {"floppy label", 268, 439, 15}, {"shutter slot", 261, 428, 8},
      {"shutter", 250, 428, 0},
  };
  for (const Probe& p : probes) EXPECT_EQ(Pixel(f, p.x, p.y), p.colour) << p.what;
}

TEST(PageFrame, IconsAreDrawnToTheirEndPoints) {
  const Frame f = FrameAfter(kNormWidth);
  const Probe ends[] = {
      {"previous arrow tip", 30, 440, 0}, {"previous arrow tail", 70, 450, 0}, {"next arrow tip", 140, 440, 0},
      {"next arrow tail", 100, 430, 0},   {"house roof", 190, 420, 0},         {"house eave", 170, 440, 0},
      {"house floor", 200, 460, 0},       {"text-saving square", 240, 420, 0}, {"text-saving square", 274, 460, 0},
      {"music square", 310, 460, 0},      {"music square", 344, 420, 0},       {"note stem", 324, 430, 0},
      {"note stem", 336, 430, 0},         {"note head", 316, 448, 0},          {"note head", 336, 448, 0},
  };
  for (const Probe& p : ends) EXPECT_EQ(Pixel(f, p.x, p.y), p.colour) << p.what << " (" << p.x << ", " << p.y << ")";
  // The icons are thick, the notes thin.
  EXPECT_EQ(Pixel(f, 257, 419), 0) << "thick top of the text-saving square";
  EXPECT_EQ(Pixel(f, 323, 438), 8) << "thin note stem";
}

TEST(PageFrame, GridTakesTheLineThicknessInForce) {
  const Frame thick = FrameAfter(kThickWidth);
  const Frame thin = FrameAfter(kNormWidth);
  for (int y : {159, 160, 161}) EXPECT_EQ(Pixel(thick, 40, y), 1) << y;
  for (int x : {79, 80, 81}) EXPECT_EQ(Pixel(thick, x, 120), 1) << x;
  EXPECT_EQ(Pixel(thin, 40, 160), 1);
  EXPECT_EQ(Pixel(thin, 40, 159), 0);
  EXPECT_EQ(Pixel(thin, 40, 161), 0);
  EXPECT_EQ(Pixel(thin, 79, 120), 0);
  EXPECT_EQ(Pixel(thin, 81, 120), 0);
  // Either way the frame ends with thin lines.
  DrawOnFreshScreen([] {
    SetLineStyle(kSolidLine, 0, kThickWidth);
    DrawPageFrame();
    EXPECT_EQ(platform::CurrentDrawingState().thickness, kNormWidth);
    EXPECT_EQ(platform::CurrentDrawingState().colour, 0);
    EXPECT_EQ(platform::CurrentDrawingState().fill_colour, 8);
    EXPECT_EQ(platform::CurrentDrawingState().font, kSmallFont);
  });
}

TEST(PageFrame, ClearsEveryPixelOfTheEarlierScreen) {
  const Frame f = DrawOnFreshScreen([] {
    SetFillStyle(kSolidFill, 14);
    Bar(0, 0, 639, 479);
    DrawPageFrame();
  });
  for (std::size_t i = 0; i < f.size(); ++i)
    ASSERT_NE(f[i], 14) << "pixel " << i % kScreenWidth << ", " << i / kScreenWidth;
  EXPECT_EQ(f, FrameAfter(kNormWidth));
}

// A left click counts strictly inside a rectangle; 3 and the middle button count nowhere.
TEST(HitTest, BoundsMissOnePixelInsideHitsAndOnlyTheLeftButtonAloneCounts) {
  struct Case {
    int buttons, x, y;
    bool hit;
  } cases[] = {
      {1, 30, 440, false}, {1, 70, 440, false}, {1, 50, 420, false}, {1, 50, 460, false},
      {1, 31, 421, true},  {1, 69, 459, true},  {1, 50, 440, true},  {3, 50, 440, false},
      {4, 50, 440, false}, {2, 50, 440, false}, {0, 50, 440, false},
  };
  for (const Case& c : cases) {
    MouseButtons = static_cast<std::int16_t>(c.buttons);
    MouseX = static_cast<std::int16_t>(c.x);
    MouseY = static_cast<std::int16_t>(c.y);
    EXPECT_EQ(Clicked(kPreviousPageButton), c.hit) << c.buttons << " at " << c.x << ", " << c.y;
  }
  MouseButtons = 2;
  EXPECT_TRUE(RightButtonDown());
  MouseButtons = 3;
  EXPECT_FALSE(RightButtonDown());
  ResetMouseState();
}

}  // namespace
