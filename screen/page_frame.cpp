#include "screen/page_frame.h"

#include "platform/graphics.h"

namespace {

struct Segment {
  int x1, y1, x2, y2;
};

template <std::size_t N>
void DrawSegments(const Segment (&segments)[N]) {
  for (const Segment& s : segments) Line(s.x1, s.y1, s.x2, s.y2);
}

constexpr Segment kGrid[] = {{0, 0, 640, 0},      {0, 80, 640, 80},     {0, 160, 640, 160},  {0, 240, 640, 240},
                             {0, 320, 160, 320},  {480, 320, 640, 320}, {0, 399, 640, 399},  {0, 0, 0, 480},
                             {80, 80, 80, 400},   {160, 80, 160, 400},  {240, 80, 240, 240}, {320, 80, 320, 240},
                             {400, 80, 400, 240}, {480, 80, 480, 400},  {560, 80, 560, 400}, {639, 0, 639, 400}};

constexpr Segment kPreviousArrow[] = {{50, 420, 30, 440}, {30, 440, 50, 460}, {50, 420, 50, 430}, {50, 450, 50, 460},
                                      {50, 430, 70, 430}, {50, 450, 70, 450}, {70, 430, 70, 450}};
constexpr Segment kNextArrow[] = {{100, 450, 100, 430}, {100, 450, 120, 450}, {100, 430, 120, 430},
                                  {120, 430, 120, 420}, {120, 450, 120, 460}, {120, 420, 140, 440},
                                  {140, 440, 120, 460}};
constexpr Segment kHouse[] = {{180, 460, 200, 460}, {180, 460, 180, 440}, {200, 460, 200, 440}, {170, 440, 180, 440},
                              {200, 440, 210, 440}, {190, 420, 170, 440}, {190, 420, 210, 440}};
constexpr Segment kTextSaveSquare[] = {
    {240, 420, 274, 420}, {240, 420, 240, 460}, {240, 460, 274, 460}, {274, 420, 274, 460}};
constexpr Segment kMusicSquare[] = {
    {310, 420, 344, 420}, {310, 420, 310, 460}, {310, 460, 344, 460}, {344, 420, 344, 460}};

}  // namespace

void DrawPageFrame() {
  ClearDevice();
  SetBkColor(0);
  SetColor(1);
  DrawSegments(kGrid);  // in the line style left by the previous screen

  SetFillStyle(kSolidFill, 8);
  Bar(0, 400, 640, 480);

  // Stroked text takes the line thickness in force, which the grid took
  // from the screen before (thick after the title); the watermark is the
  // same on every frame, so it is drawn thin.
  SetLineStyle(kSolidLine, 0, kNormWidth);
  SetTextStyle(kTriplexFont, kHorizDir, 3);
  OutTextXY(237, 260, "KALMOVERANDIS");
  OutTextXY(237, 310, "PRUSTELWINOCK");
  OutTextXY(237, 360, "    SYSTEM    ");

  SetColor(0);
  SetLineStyle(kSolidLine, 0, kThickWidth);
  DrawSegments(kPreviousArrow);
  DrawSegments(kNextArrow);
  DrawSegments(kHouse);
  DrawSegments(kTextSaveSquare);
  DrawSegments(kMusicSquare);
  SetTextStyle(kTriplexFont, kHorizDir, 3);
  OutTextXY(370, 425, "DOS");

  SetFillStyle(kSolidFill, 1);
  Bar(1, 1, 638, 79);
  SetColor(0);
  SetFillStyle(kSolidFill, 0);
  Bar(200, 10, 440, 50);
  Bar(280, 55, 360, 75);

  SetColor(10);
  SetTextStyle(kScriptFont, kHorizDir, 6);
  OutTextXY(450, 405, "RIX #4");

  Bar(247, 420, 267, 434);  // the shutter, still in the black fill
  SetFillStyle(kSolidFill, 15);
  Bar(244, 438, 270, 456);  // the label
  SetColor(0);
  SetTextStyle(kSmallFont, kHorizDir, 4);
  OutTextXY(244, 436, "RIX");
  OutTextXY(244, 446, "texts");

  SetLineStyle(kSolidLine, 0, kNormWidth);
  Line(324, 428, 324, 448);
  Line(336, 428, 336, 448);
  Circle(320, 448, 4);
  Circle(332, 448, 4);

  SetFillStyle(kSolidFill, 8);
  Bar(259, 424, 263, 432);  // the slot in the shutter
}

void DrawPageTitle(int x, std::string_view title) {
  SetTextStyle(kTriplexFont, kHorizDir, 2);
  SetColor(4);
  OutTextXY(x, 17, title);
}

void DrawPageIndicator(int x, std::string_view indicator) {
  SetTextStyle(kSmallFont, kHorizDir, 6);
  SetColor(7);
  OutTextXY(x, 55, indicator);
}

void DrawTextLines(std::span<const platform::TextLine> lines) {
  for (const platform::TextLine& line : lines) {
    SetTextStyle(line.font, kHorizDir, line.size);
    SetColor(line.color);
    OutTextXY(line.x, line.y, line.text);
  }
}
