// The pixel rules of the graphics library.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "tests/support/frames.h"

using namespace platform::literals;

namespace {

int CountColour(const Frame& f, int colour) {
  int n = 0;
  for (auto p : f) n += p == colour;
  return n;
}

struct Box {
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
};

Box InkBox(const Frame& f) {
  Box b;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (Pixel(f, x, y))
        b.left = std::min(b.left, x), b.right = std::max(b.right, x), b.top = std::min(b.top, y),
        b.bottom = std::max(b.bottom, y);
  return b;
}

TEST(Graphics, InitGraphOpensABlackScreenWithTheDefaultState) {
  const Frame f = DrawOnFreshScreen([] {
    const platform::DrawingState& s = platform::CurrentDrawingState();
    EXPECT_EQ(s.colour, 15);
    EXPECT_EQ(s.fill_pattern, kSolidFill);
    EXPECT_EQ(s.fill_colour, 15);
    EXPECT_EQ(s.thickness, kNormWidth);
    EXPECT_EQ(s.font, kDefaultFont);
    EXPECT_EQ(s.direction, kHorizDir);
    EXPECT_EQ(s.char_size, 1);
  });
  EXPECT_EQ(CountColour(f, 0), kScreenWidth * kScreenHeight);
}

TEST(Graphics, LinesDrawBothEndPointsAndClipAtTheScreenEdge) {
  const Frame f = DrawOnFreshScreen([] {
    SetColor(14);
    Line(0, 0, 640, 0);
  });
  for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(Pixel(f, x, 0), 14) << x;
  EXPECT_EQ(CountColour(f, 14), kScreenWidth);  // nothing wrapped onto row 1

  const Frame g = DrawOnFreshScreen([] {
    SetColor(9);
    Line(10, 20, 30, 27);
    Line(100, 100, 90, 140);
  });
  EXPECT_EQ(Pixel(g, 10, 20), 9);
  EXPECT_EQ(Pixel(g, 30, 27), 9);
  EXPECT_EQ(Pixel(g, 100, 100), 9);
  EXPECT_EQ(Pixel(g, 90, 140), 9);
}

TEST(Graphics, ThickLinesAreThreePixelsWideAndAThinLineAfterOneIsOnePixel) {
  const Frame f = DrawOnFreshScreen([] {
    SetColor(1);
    SetLineStyle(kSolidLine, 0, kThickWidth);
    Line(100, 50, 200, 50);    // horizontal: rows 49..51
    Line(300, 100, 300, 200);  // vertical: columns 299..301
    SetLineStyle(kSolidLine, 0, 0);
    Line(100, 300, 200, 300);
    Line(400, 100, 400, 200);
  });
  for (int y : {49, 50, 51}) EXPECT_EQ(Pixel(f, 150, y), 1) << y;
  EXPECT_EQ(Pixel(f, 150, 48), 0);
  EXPECT_EQ(Pixel(f, 150, 52), 0);
  for (int x : {299, 300, 301}) EXPECT_EQ(Pixel(f, x, 150), 1) << x;
  EXPECT_EQ(Pixel(f, 298, 150), 0);
  EXPECT_EQ(Pixel(f, 302, 150), 0);
  EXPECT_EQ(Pixel(f, 150, 300), 1);
  EXPECT_EQ(Pixel(f, 150, 299), 0);
  EXPECT_EQ(Pixel(f, 150, 301), 0);
  EXPECT_EQ(Pixel(f, 399, 150), 0);
  EXPECT_EQ(Pixel(f, 401, 150), 0);
}

TEST(Graphics, BarFillsCornersIncludedInTheFillColourOnlyAndClips) {
  const Frame f = DrawOnFreshScreen([] {
    SetColor(14);  // plays no part
    SetFillStyle(kSolidFill, 4);
    Bar(20, 30, 40, 50);
    SetFillStyle(kSolidFill, 8);
    Bar(0, 400, 640, 480);
  });
  for (auto [x, y] : {std::pair{20, 30}, {40, 30}, {20, 50}, {40, 50}, {30, 40}}) EXPECT_EQ(Pixel(f, x, y), 4);
  EXPECT_EQ(Pixel(f, 19, 30), 0);
  EXPECT_EQ(Pixel(f, 41, 50), 0);
  EXPECT_EQ(Pixel(f, 30, 51), 0);
  EXPECT_EQ(CountColour(f, 14), 0);
  EXPECT_EQ(CountColour(f, 4), 21 * 21);
  EXPECT_EQ(CountColour(f, 8), kScreenWidth * 80);
  EXPECT_EQ(Pixel(f, 639, 479), 8);
  EXPECT_EQ(Pixel(f, 639, 399), 0);
}

TEST(Graphics, ArcRunsCounterClockwiseAndLeavesOutTheDegreeBetweenEndAndStart) {
  const int cx = 450, cy = 200, rx = 130, ry = 81;
  const Frame f = DrawOnFreshScreen([&] {
    SetColor(15);
    Ellipse(cx, cy, 41, 40, rx, ry);
  });
  auto point = [&](double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return std::pair{cx + static_cast<int>(std::lround(rx * std::cos(a))),
                     cy - static_cast<int>(std::lround(ry * std::sin(a)))};
  };
  for (double d : {0.0, 39.0, 42.0, 90.0, 180.0, 270.0, 359.0}) {
    auto [x, y] = point(d);
    EXPECT_EQ(Pixel(f, x, y), 15) << d << " degrees";
  }
  auto [gx, gy] = point(40.5);
  EXPECT_EQ(Pixel(f, gx, gy), 0) << "the gap between 40 and 41 degrees";

  // A quarter arc from 0 to 90 is the upper right one (y grows downwards).
  const Frame q = DrawOnFreshScreen([] { Ellipse(100, 100, 0, 90, 50, 30); });
  EXPECT_EQ(Pixel(q, 150, 100), 15);
  EXPECT_EQ(Pixel(q, 100, 70), 15);
  EXPECT_EQ(Pixel(q, 100, 130), 0);
  EXPECT_EQ(Pixel(q, 50, 100), 0);
}

TEST(Graphics, FillEllipseFillsThenOutlinesInTheCurrentColour) {
  const Frame f = DrawOnFreshScreen([] {
    SetColor(15);
    SetFillStyle(kSolidFill, 4);
    FillEllipse(450, 200, 129, 80);
  });
  EXPECT_EQ(Pixel(f, 450, 200), 4);
  EXPECT_EQ(Pixel(f, 579, 200), 15);
  EXPECT_EQ(Pixel(f, 321, 200), 15);
  EXPECT_EQ(Pixel(f, 450, 120), 15);
  EXPECT_EQ(Pixel(f, 450, 280), 15);
  EXPECT_EQ(Pixel(f, 580, 200), 0);
  EXPECT_EQ(Pixel(f, 450, 119), 0);
}

TEST(Graphics, CircleIsRound) {
  const Frame f = DrawOnFreshScreen([] { Circle(320, 448, 4); });
  const Box b = InkBox(f);
  EXPECT_EQ(b.left, 316);
  EXPECT_EQ(b.right, 324);
  EXPECT_EQ(b.top, 444);
  EXPECT_EQ(b.bottom, 452);
  EXPECT_EQ(Pixel(f, 320, 448), 0);
}

TEST(Graphics, BitmapFontCellsAreEightPixelsTimesTheSize) {
  const Frame one = RenderText(kDefaultFont, kHorizDir, 1, 15, 100, 100, "\xDB\xDB");  // full blocks
  const Box b1 = InkBox(one);
  EXPECT_EQ(b1.left, 100);
  EXPECT_EQ(b1.top, 100);
  EXPECT_EQ(b1.right, 115);
  EXPECT_EQ(b1.bottom, 107);
  const Frame two = RenderText(kDefaultFont, kHorizDir, 2, 15, 100, 100, "\xDB");
  const Box b2 = InkBox(two);
  EXPECT_EQ(b2.right, 115);
  EXPECT_EQ(b2.bottom, 115);
}

TEST(Graphics, BoxDrawingCharactersMeetAcrossCells) {
  // "─┬─" over "│" cells below: the horizontal stroke runs unbroken through
  // three cells, and the vertical one through the rows below the tee.
  const Frame f = DrawOnFreshScreen([] {
    OutTextXY(100, 100, "─┬─"_cp437);
    OutTextXY(108, 108, "│"_cp437);
    OutTextXY(108, 116, "┴"_cp437);
  });
  int row = -1;
  for (int y = 100; y < 108 && row < 0; ++y) {
    bool full = true;
    for (int x = 100; x < 124; ++x) full = full && Pixel(f, x, y);
    if (full) row = y;
  }
  EXPECT_GE(row, 0) << "no unbroken horizontal row across the three cells";
  int column = -1;
  for (int x = 108; x < 116 && column < 0; ++x) {
    bool full = true;
    for (int y = row; y < 120; ++y) full = full && Pixel(f, x, y);
    if (full) column = x;
  }
  EXPECT_GE(column, 0) << "no unbroken vertical column from the tee down";
}

// Stroked fonts: with size factor f, horizontal text has its baseline
// (ascent + descent) f under y and its ascent line descent f under y; text
// turned upwards has its baseline at x + (ascent + descent) f, the tops of the
// letters facing left, and runs from y + its length up to y.
struct StrokedCase {
  int font, size;
  int ascent_line, baseline;  // offsets from y (or x, turned)
};

class StrokedPlacement : public ::testing::TestWithParam<StrokedCase> {};

TEST_P(StrokedPlacement, CapitalsSitOnTheBaselineAndReachTheAscentLine) {
  const StrokedCase c = GetParam();
  const Box h = InkBox(RenderText(c.font, kHorizDir, c.size, 15, 100, 100, "HE"));
  EXPECT_NEAR(h.bottom, 100 + c.baseline, 1);
  EXPECT_NEAR(h.top, 100 + c.ascent_line, 1);
  EXPECT_GE(h.left, 100);

  const Box v = InkBox(RenderText(c.font, kVertDir, c.size, 15, 100, 100, "HE"));
  EXPECT_NEAR(v.right, 100 + c.baseline, 1);
  EXPECT_NEAR(v.left, 100 + c.ascent_line, 1);
  EXPECT_GE(v.top, 100);
  // Same length both ways, ending at y.
  EXPECT_NEAR(v.bottom - v.top, h.right - h.left, 2);
}

INSTANTIATE_TEST_SUITE_P(Fonts, StrokedPlacement,
                         ::testing::Values(StrokedCase{kTriplexFont, 2, 4, 20},  // f = 2/3
                                           StrokedCase{kTriplexFont, 4, 7, 31},  // f = 1
                                           StrokedCase{kTriplexFont, 5, 9, 41},  // f = 4/3
                                           StrokedCase{kScriptFont, 6, 11, 51},  // f = 5/3
                                           StrokedCase{kSmallFont, 4, 2, 9},     // f = 1
                                           StrokedCase{kSmallFont, 6, 3, 15}));  // f = 5/3

// Stroked text is drawn with lines, in the thickness in force: the frame's
// "DOS" and "RIX #4" are thick, a screen's title after the frame thin.
TEST(Graphics, StrokedTextTakesTheLineThickness) {
  auto dos = [](int thickness) {
    return DrawOnFreshScreen([thickness] {
      SetLineStyle(kSolidLine, 0, thickness);
      SetTextStyle(kTriplexFont, kHorizDir, 3);
      OutTextXY(100, 100, "DOS");
    });
  };
  const Frame thick = dos(kThickWidth), thin = dos(kNormWidth);
  int thick_ink = 0, thin_ink = 0, thin_outside = 0;
  for (std::size_t i = 0; i < thick.size(); ++i) {
    thick_ink += thick[i] != 0;
    thin_ink += thin[i] != 0;
    thin_outside += thin[i] != 0 && thick[i] == 0;
  }
  EXPECT_EQ(thin_outside, 0) << "the thin strokes lie inside the thick ones";
  EXPECT_GT(thin_ink, 100);
  EXPECT_GT(thick_ink, thin_ink * 3 / 2);
}

TEST(Graphics, TurnedTextReadsUpwardsFromItsFirstLetter) {
  // The first letter stands lowest: adding a second letter after it pushes
  // the first one down by the second one's width, and the text still ends at y.
  const Box i = InkBox(RenderText(kTriplexFont, kVertDir, 4, 15, 100, 100, "I"));
  const Box il = InkBox(RenderText(kTriplexFont, kVertDir, 4, 15, 100, 100, "IL"));
  EXPECT_GT(il.bottom, i.bottom + 5);
  EXPECT_GE(il.top, 100);
  EXPECT_LE(il.top, 110);
}

// TextWidth is where OutTextXY puts the next letter: a text drawn in two
// pieces, the second at the first's width, is the text drawn in one.
TEST(Graphics, TextWidthIsWhereTheNextLetterBegins) {
  const struct {
    int font, size;
  } cases[] = {{kDefaultFont, 1}, {kDefaultFont, 2}, {kTriplexFont, 2},
               {kTriplexFont, 3}, {kSmallFont, 6},   {kScriptFont, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("font " + std::to_string(c.font) + " size " + std::to_string(c.size));
    const std::string_view head = "Tarta", tail = "lomjegyzék"_cp437;
    const std::string whole = std::string(head) + std::string(tail);
    int width = 0;
    const Frame pieces = DrawOnFreshScreen([&] {
      SetTextStyle(c.font, kHorizDir, c.size);
      width = TextWidth(head);
      OutTextXY(20, 100, head);
      OutTextXY(20 + width, 100, tail);
    });
    EXPECT_GT(width, 0);
    EXPECT_EQ(pieces, RenderText(c.font, kHorizDir, c.size, 15, 20, 100, whole));
  }
  DrawOnFreshScreen([] {
    SetTextStyle(kDefaultFont, kHorizDir, 1);
    EXPECT_EQ(TextWidth("Contents"), 64);
    EXPECT_EQ(TextWidth(""), 0);
  });
}

TEST(Graphics, RegistrationsReportTheirNumbersAndRejectUnknownNames) {
  DrawOnFreshScreen([] {
    int previous = -1;
    for (std::string_view d : {"CGA", "EGAVGA", "HERC", "ATT", "PC3270"}) {
      const int r = RegisterBGIdriver(d);
      EXPECT_GE(r, 0) << d;
      EXPECT_GT(r, previous);
      previous = r;
    }
    EXPECT_LT(RegisterBGIdriver("IBM8514"), 0);
    EXPECT_EQ(RegisterBGIfont("LITT"), kSmallFont);
    EXPECT_EQ(RegisterBGIfont("TRIP"), kTriplexFont);
    EXPECT_EQ(RegisterBGIfont("TSCR"), kScriptFont);
    EXPECT_LT(RegisterBGIfont("GOTH"), 0);
  });
}

}  // namespace
