// rix4-icon DIR SIZE...: draws the program's icon with its own graphics
// library, in the 16-colour palette, and writes DIR/rix4-SIZE.png for each
// size. rix4-icon --ico FILE SIZE... writes the same pictures as one Windows
// icon file instead. The icon is the title's red ellipse with the logo's leaning letters
// on it: "RIX #4" where there is room for it, "#4" alone at small sizes, so
// that the menu's 16-pixel icon still reads.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The drawn icon as an indexed picture.
IndexedPicture Icon(int size) { return {platform::CurrentFrame().data(), size, size, kScreenWidth}; }

// The same picture as an icon's device-independent bitmap, the form every
// version of Windows reads: 4 bits a pixel in the 16-colour palette, rows
// from the bottom up, then the 1-bit mask that makes colour 0 transparent.
Bytes IconBitmap(int size) {
  const std::size_t colour_row = static_cast<std::size_t>((size * 4 + 31) / 32 * 4);
  const std::size_t mask_row = static_cast<std::size_t>((size + 31) / 32 * 4);
  Bytes out;
  Put32(out, 40);  // the header's own size
  Put32(out, static_cast<std::uint32_t>(size));
  Put32(out, static_cast<std::uint32_t>(size * 2));  // the colours and the mask
  Put16(out, 1);                                     // planes
  Put16(out, 4);                                     // bits a pixel
  Put32(out, 0);                                     // uncompressed
  Put32(out, static_cast<std::uint32_t>((colour_row + mask_row) * static_cast<std::size_t>(size)));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 16);  // colours in the palette
  Put32(out, 0);
  for (const std::uint32_t c : platform::kPalette) Put32(out, c & 0xFFFFFF);  // blue, green, red, 0
  const Frame& frame = platform::CurrentFrame();
  const auto pixel = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)] & 15; };
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(colour_row, 0);
    for (int x = 0; x < size; ++x)
      row[static_cast<std::size_t>(x / 2)] |= static_cast<unsigned char>(pixel(x, y) << (x % 2 == 0 ? 4 : 0));
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(mask_row, 0);
    for (int x = 0; x < size; ++x)
      if (pixel(x, y) == kTransparent)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// A Windows icon file: a directory of the pictures, then the pictures, the
// 256-pixel one as PNG (as Windows keeps its own), the others as bitmaps.
// It is written under a temporary name beside the file and renamed into
// place, so that a failed run leaves no half-written icon.
bool WriteIco(const std::string& path, const std::vector<int>& sizes, std::string& error) {
  std::vector<Bytes> pictures;
  for (const int size : sizes) {
    DrawIcon(size);
    if (size < 256) {
      pictures.push_back(IconBitmap(size));
      continue;
    }
    const std::optional<std::string> png = EncodeIndexedPng(Icon(size), {.transparent = kTransparent}, &error);
    if (!png) return false;
    pictures.emplace_back(png->begin(), png->end());
  }
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<unsigned>(sizes.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const unsigned side = sizes[i] >= 256 ? 0 : static_cast<unsigned>(sizes[i]);  // 0 stands for 256
    out.push_back(static_cast<unsigned char>(side));
    out.push_back(static_cast<unsigned char>(side));
    out.push_back(16);  // colours
    out.push_back(0);
    Put16(out, 1);  // planes
    Put16(out, 4);  // bits a pixel
    Put32(out, static_cast<std::uint32_t>(pictures[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(pictures[i].size());
  }
  for (const Bytes& picture : pictures) out.insert(out.end(), picture.begin(), picture.end());

  const std::string partial = path + ".partial";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file) return error = "cannot create " + partial + ": " + std::strerror(errno), false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool ico = argc > 1 && std::string(argv[1]) == "--ico";
  const int first = ico ? 2 : 1;
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: rix4-icon DIR SIZE...\n       rix4-icon --ico FILE SIZE...\n");
    return 2;
  }
  // An icon file holds pictures of at most 256 pixels.
  const int largest = ico ? 256 : kScreenHeight;
  std::vector<int> sizes;
  for (int i = first + 1; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 16 || size > largest) {
      std::fprintf(stderr, "rix4-icon: size %s is not between 16 and %d\n", argv[i], largest);
      return 2;
    }
    sizes.push_back(size);
  }
  std::string error;
  if (ico) {
    if (!WriteIco(argv[first], sizes, error)) {
      std::fprintf(stderr, "rix4-icon: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  for (const int size : sizes) {
    DrawIcon(size);
    const std::string path = std::string(argv[first]) + "/rix4-" + std::to_string(size) + ".png";
    if (!WriteIndexedPng(path, Icon(size), {.transparent = kTransparent}, &error)) {
      std::fprintf(stderr, "rix4-icon: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
