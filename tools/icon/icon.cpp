// rix4-icon DIR SIZE...: draws the program's icon with its own graphics
// library, in the 16-colour palette, and writes DIR/rix4-SIZE.png for each
// size. The icon is the title's red ellipse with the logo's leaning letters
// on it: "RIX #4" where there is room for it, "#4" alone at small sizes, so
// that the menu's 16-pixel icon still reads.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "screen/logo.h"
#include "tools/png/indexed_png.h"

namespace {

// The logo's letters (screen/logo.h), and a space between words.
const LogoGlyph kSpace{15, {}};

constexpr int kGap = 15;  // between letters

constexpr int kTransparent = 0;
constexpr int kEllipseColour = 4;  // red, as the title's ellipse
constexpr int kRimColour = 15;
constexpr int kLetterColour = 15;

int TextWidth(const std::vector<const LogoGlyph*>& text, bool leaning) {
  int width = (leaning ? kLogoLeanWidth : 0) - kGap;
  for (const LogoGlyph* glyph : text) width += glyph->width + kGap;
  return width;
}

// Draws the text with its box's top left at (left, top), kx and ky pixels
// per unit, leaning or upright, with a brush of w pixels.
void DrawText(const std::vector<const LogoGlyph*>& text, double left, double top, double kx, double ky, bool leaning,
              int w) {
  double pen = left + (leaning ? kLogoLeanWidth : 0) * kx;
  for (const LogoGlyph* glyph : text) {
    DrawLogoGlyph(*glyph, {pen, top, kx, ky, leaning}, w);
    pen += (glyph->width + kGap) * kx;
  }
}

// An ellipse filled with one colour, centred in the size x size box and
// mirror-symmetric in both directions, drawn row by row. rx and ry are the
// half-axes in pixels, measured from the box's centre to the outer edge.
void FilledEllipse(int size, double rx, double ry, int colour) {
  const double centre = (size - 1) / 2.0;
  SetColor(colour);
  for (int y = 0; y < size / 2; ++y) {
    const double t = (centre - y) / ry;
    if (t > 1) continue;
    const double half = rx * std::sqrt(1 - t * t);
    const int left = static_cast<int>(std::lround(centre - half + 0.5));
    if (left > size - 1 - left) continue;
    Line(left, y, size - 1 - left, y);
    Line(left, size - 1 - y, size - 1 - left, size - 1 - y);
  }
}

// The icon of the given size, drawn at the frame's top left.
void DrawIcon(int size) {
  platform::ResetGraphics();
  SetLineStyle(kSolidLine, 0, kNormWidth);
  SetFillStyle(kSolidFill, kTransparent);
  Bar(0, 0, size - 1, size - 1);

  const bool small = size < 48;
  const double rx = size / 2.0, ry = size * (small ? 0.44 : 0.36);
  const int rim = std::max(1, static_cast<int>(std::lround(size / 40.0)));
  FilledEllipse(size, rx, ry, kRimColour);
  FilledEllipse(size, rx - rim, ry - rim, kEllipseColour);

  const std::vector<const LogoGlyph*> text =
      small ? std::vector<const LogoGlyph*>{&kLogoHash, &kLogoFour}
            : std::vector<const LogoGlyph*>{&kLogoR, &kLogoI, &kLogoX, &kSpace, &kLogoHash, &kLogoFour};
  // Below 32 pixels the slant would smear the strokes into each other.
  const bool leaning = size >= 32;
  const int width = TextWidth(text, leaning);
  const int stroke = std::max(1, static_cast<int>(std::lround(size * (small ? 1 / 18.0 : 1 / 32.0))));
  const double kx = (size * (small ? 0.62 : 0.74) - stroke) / width;
  const double ky = small ? (size * 0.5 - stroke) / 99 : kx;
  SetColor(kLetterColour);
  // The brush reaches (stroke - 1) / 2 pixels left and above the line.
  const int brush = (stroke - 1) / 2;
  DrawText(text, std::floor((size - width * kx - stroke) / 2) + brush,
           std::floor((size - kLogoFoot * ky - stroke) / 2) + brush, kx, ky, leaning, stroke);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: rix4-icon DIR SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 16 || size > kScreenHeight) {
      std::fprintf(stderr, "rix4-icon: size %s is not between 16 and %d\n", argv[i], kScreenHeight);
      return 2;
    }
    DrawIcon(size);
    const std::string path = std::string(argv[1]) + "/rix4-" + std::to_string(size) + ".png";
    std::string error;
    const IndexedPicture icon{platform::CurrentFrame().data(), size, size, kScreenWidth};
    if (!WriteIndexedPng(path, icon, {.transparent = kTransparent}, &error)) {
      std::fprintf(stderr, "rix4-icon: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
