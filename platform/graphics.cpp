// The graphics library over an in-memory frame of palette indices.

#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/machine.h"
#include "platform/stroked_font.h"

// The CP437 8 x 8 font of SDL2_gfx: 256 glyphs of 8 bytes, top row first,
// most significant bit leftmost.
#include "SDL2_gfxPrimitives_font.h"

namespace platform {

const std::array<std::uint32_t, 16> kPalette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {

struct Graphics {
  Frame frame{};
  DrawingState state;
  std::uint64_t generation = 0;
  bool open = false;
};

Graphics graphics;

constexpr std::string_view kDriverNames[5] = {"CGA", "EGAVGA", "HERC", "ATT", "PC3270"};
struct FontName {
  std::string_view name;
  int font;
};
constexpr FontName kFontNames[3] = {{"LITT", kSmallFont}, {"TRIP", kTriplexFont}, {"TSCR", kScriptFont}};

// Character size -> scale factor num/den, for the stroked fonts.
struct Ratio {
  int num;
  int den;
};
constexpr Ratio kSizeFactors[11] = {{1, 1}, {3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                    {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};

Ratio SizeFactor(int size) { return kSizeFactors[std::clamp(size, 1, 10)]; }

inline void Plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  graphics.frame[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>(colour & 15);
}

void Touch() { ++graphics.generation; }

// A one-pixel line with both end points, Bresenham.
void ThinLine(int x1, int y1, int x2, int y2, int colour) {
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

// A line in the current style. A thick line is three thin ones side by side,
// offset across the line's major direction, as the BGI draws it.
void StyledLine(int x1, int y1, int x2, int y2) {
  const int colour = graphics.state.colour;
  ThinLine(x1, y1, x2, y2, colour);
  if (graphics.state.thickness == kThickWidth) {
    if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
      ThinLine(x1, y1 - 1, x2, y2 - 1, colour);
      ThinLine(x1, y1 + 1, x2, y2 + 1, colour);
    } else {
      ThinLine(x1 - 1, y1, x2 - 1, y2, colour);
      ThinLine(x1 + 1, y1, x2 + 1, y2, colour);
    }
  }
}

// Plots the outline point (x, y) in the current thickness (a 3 x 3 dot when thick).
void StyledPoint(int x, int y) {
  if (graphics.state.thickness == kThickWidth) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) Plot(x + dx, y + dy, graphics.state.colour);
  } else {
    Plot(x, y, graphics.state.colour);
  }
}

// An elliptical arc, counter-clockwise from start to end (degrees, 0 = three
// o'clock), as a chain of short segments so that it has no gaps.
void Arc(int cx, int cy, int start, int end, int rx, int ry) {
  while (end < start) end += 360;
  if (rx <= 0 && ry <= 0) {
    StyledPoint(cx, cy);
    return;
  }
  const double a0 = start * std::numbers::pi / 180.0;
  const double a1 = end * std::numbers::pi / 180.0;
  const int steps = std::max(8, static_cast<int>((a1 - a0) * std::max(rx, ry) * 2));
  auto at = [&](int i) {
    const double a = a0 + (a1 - a0) * i / steps;
    return std::pair{cx + static_cast<int>(std::lround(rx * std::cos(a))),
                     cy - static_cast<int>(std::lround(ry * std::sin(a)))};
  };
  // A thick arc is a thin one with a 3 x 3 dot at every point, so that its
  // width is the same in every direction; a thin arc's dots are its points.
  const auto [sx, sy] = at(0);
  StyledPoint(sx, sy);
  int px = sx, py = sy;
  for (int i = 1; i <= steps; ++i) {
    const auto [qx, qy] = at(i);
    ThinLine(px, py, qx, qy, graphics.state.colour);
    StyledPoint(qx, qy);
    px = qx, py = qy;
  }
}

void BitmapText(int x, int y, std::string_view text) {
  const int s = std::max(1, graphics.state.char_size);
  const int n = static_cast<int>(text.size());
  for (int i = 0; i < n; ++i) {
    const unsigned char* rows =
        &gfxPrimitivesFontdata[static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) * 8];
    for (int gy = 0; gy < 8; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        if (!(rows[gy] & (0x80 >> gx))) continue;
        // Vertical text turns each cell a quarter counter-clockwise and runs upwards.
        const int px = graphics.state.direction == kVertDir ? x + gy * s : x + (i * 8 + gx) * s;
        const int py = graphics.state.direction == kVertDir ? y + ((n - 1 - i) * 8 + (7 - gx)) * s : y + gy * s;
        for (int dy = 0; dy < s; ++dy)
          for (int dx = 0; dx < s; ++dx) Plot(px + dx, py + dy, graphics.state.colour);
      }
    }
  }
}

// Font units (in 1/16) times num/den, truncated towards zero.
inline int Scale(int units16, Ratio f) { return units16 * f.num / (f.den * kStrokeUnit); }

void StrokedText(const StrokedFont& font, int x, int y, std::string_view text) {
  const Ratio f = SizeFactor(graphics.state.char_size);
  const int drop = (font.ascent + font.descent) * f.num / f.den;  // y (or x) to the baseline
  const bool vertical = graphics.state.direction == kVertDir;
  int length = 0;
  if (vertical)
    for (char ch : text) length += Scale(font.glyphs[static_cast<unsigned char>(ch)].advance, f);
  int pen = vertical ? y + length : x;
  for (char ch : text) {
    const StrokedGlyph& glyph = font.glyphs[static_cast<unsigned char>(ch)];
    int lx = 0, ly = 0;
    for (int k = 0; k < glyph.count; ++k) {
      const StrokePoint& p = font.points[glyph.first + k];
      const int gx = Scale(p.x, f), gy = Scale(p.y, f);
      const int sx = vertical ? x + drop - gy : pen + gx;
      const int sy = vertical ? pen - gx : y + drop - gy;
      if (p.pen_down) StyledLine(lx, ly, sx, sy);
      lx = sx, ly = sy;
    }
    pen += vertical ? -Scale(glyph.advance, f) : Scale(glyph.advance, f);
  }
}

}  // namespace

const Frame& CurrentFrame() { return graphics.frame; }
const DrawingState& CurrentDrawingState() { return graphics.state; }
bool GraphicsOpen() { return graphics.open; }
std::uint64_t FrameGeneration() { return graphics.generation; }

int BuiltInDriverNumber(std::string_view name) {
  for (int i = 0; i < 5; ++i)
    if (kDriverNames[i] == name) return i + 1;
  return -4;  // invalid driver
}

int BuiltInFontNumber(std::string_view name) {
  for (const FontName& font : kFontNames)
    if (font.name == name && FindStrokedFont(font.font)) return font.font;
  return -13;  // invalid font
}

void ResetGraphics() {
  if (graphics.open) CurrentMachine().CloseDisplay();
  graphics = Graphics{};
}

}  // namespace platform

using platform::graphics;

void DetectGraph(std::int16_t& driver, std::int16_t& mode) {
  if (platform::CurrentMachine().CanOpenDisplay()) {
    driver = kDriverVga;
    mode = kModeVgaHi;
  } else {
    driver = kGraphicsNotDetected;
    mode = 0;
  }
}

void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view /*path*/) {
  if (driver != kDriverVga || mode != kModeVgaHi) return;
  if (!graphics.open) platform::CurrentMachine().OpenDisplay();
  graphics.open = true;
  graphics.frame.fill(0);
  graphics.state = platform::DrawingState{};
  platform::Touch();
}

void CloseGraph() {
  if (!graphics.open) return;
  platform::CurrentMachine().CloseDisplay();
  graphics.open = false;
}

void ClearDevice() {
  graphics.frame.fill(static_cast<std::uint8_t>(graphics.state.bk_colour));
  platform::Touch();
}

// Colour 0 is always the background; the program keeps it black.
void SetBkColor(int colour) { graphics.state.bk_colour = colour & 15; }
void SetColor(int colour) { graphics.state.colour = colour & 15; }

void SetLineStyle(int style, unsigned /*pattern*/, int thickness) {
  graphics.state.line_style = style;
  graphics.state.thickness = thickness == kThickWidth ? kThickWidth : kNormWidth;
}

void SetFillStyle(int pattern, int colour) {
  graphics.state.fill_pattern = pattern;
  graphics.state.fill_colour = colour & 15;
}

void Line(int x1, int y1, int x2, int y2) {
  platform::StyledLine(x1, y1, x2, y2);
  platform::Touch();
}

void Bar(int x1, int y1, int x2, int y2) {
  const int left = std::max(0, std::min(x1, x2)), right = std::min(kScreenWidth - 1, std::max(x1, x2));
  const int top = std::max(0, std::min(y1, y2)), bottom = std::min(kScreenHeight - 1, std::max(y1, y2));
  if (left <= right)
    for (int y = top; y <= bottom; ++y) {
      auto row = graphics.frame.begin() + y * kScreenWidth;
      std::fill(row + left, row + right + 1, static_cast<std::uint8_t>(graphics.state.fill_colour));
    }
  platform::Touch();
}

void Circle(int x, int y, int radius) {
  platform::Arc(x, y, 0, 360, radius, radius);
  platform::Touch();
}

void Ellipse(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius) {
  platform::Arc(x, y, start_angle, end_angle, x_radius, y_radius);
  platform::Touch();
}

void FillEllipse(int x, int y, int x_radius, int y_radius) {
  for (int dy = -y_radius; dy <= y_radius; ++dy) {
    const double t = y_radius == 0 ? 0.0 : static_cast<double>(dy) / y_radius;
    const int half = static_cast<int>(std::lround(x_radius * std::sqrt(std::max(0.0, 1.0 - t * t))));
    for (int dx = -half; dx <= half; ++dx) platform::Plot(x + dx, y + dy, graphics.state.fill_colour);
  }
  platform::Arc(x, y, 0, 360, x_radius, y_radius);
  platform::Touch();
}

void SetTextStyle(int font, int direction, int size) {
  graphics.state.font = font;
  graphics.state.direction = direction == kVertDir ? kVertDir : kHorizDir;
  graphics.state.char_size = std::clamp(size, 1, 10);
}

void OutTextXY(int x, int y, std::string_view text) {
  if (const platform::StrokedFont* font = platform::FindStrokedFont(graphics.state.font))
    platform::StrokedText(*font, x, y, text);
  else platform::BitmapText(x, y, text);
  platform::Touch();
}

int TextWidth(std::string_view text) {
  const platform::StrokedFont* font = platform::FindStrokedFont(graphics.state.font);
  if (!font) return static_cast<int>(text.size()) * 8 * graphics.state.char_size;
  const platform::Ratio f = platform::SizeFactor(graphics.state.char_size);
  int width = 0;
  for (char ch : text) width += platform::Scale(font->glyphs[static_cast<unsigned char>(ch)].advance, f);
  return width;
}
