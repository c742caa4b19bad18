// rix4-icon DIR SIZE...: draws the program's icon with its own graphics
// library, in the 16-colour palette, and writes DIR/rix4-SIZE.png for each
// size. rix4-icon --ico FILE SIZE... writes the same pictures as one Windows
// icon file instead. The icon is the title's red ellipse with the logo's leaning letters
// on it: "RIX #4" where there is room for it, "#4" alone at small sizes, so
// that the menu's 16-pixel icon still reads.

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace {

// Letters in upright units, 100 high: u to the right, v down. They lean like
// the title's logo, one unit to the left for every six down.
struct Stroke {
  int u1, v1, u2, v2;
};
struct Glyph {
  int width;
  std::vector<Stroke> strokes;
};

const Glyph kR{30, {{0, 0, 0, 99}, {0, 0, 30, 0}, {30, 0, 30, 45}, {30, 45, 0, 45}, {12, 45, 30, 99}}};
const Glyph kI{12, {{6, 0, 6, 99}, {0, 0, 12, 0}, {0, 99, 12, 99}}};
const Glyph kX{33, {{0, 0, 33, 99}, {33, 0, 0, 99}}};
const Glyph kHash{46, {{14, 0, 14, 99}, {32, 0, 32, 99}, {0, 33, 46, 33}, {0, 66, 46, 66}}};
const Glyph kFour{33, {{3, 0, 3, 58}, {3, 58, 33, 50}, {33, 0, 33, 99}}};
const Glyph kSpace{15, {}};

constexpr int kGap = 15;   // between letters
constexpr int kLean = 17;  // how far the top of a letter reaches right of its foot

constexpr int kTransparent = 0;
constexpr int kEllipseColour = 4;  // red, as the title's ellipse
constexpr int kRimColour = 15;
constexpr int kLetterColour = 15;

int TextWidth(const std::vector<const Glyph*>& text, bool leaning) {
  int width = (leaning ? kLean : 0) - kGap;
  for (const Glyph* glyph : text) width += glyph->width + kGap;
  return width;
}

// A line of width w pixels, drawn with a square brush of the library's lines.
void BrushLine(double x1, double y1, double x2, double y2, int w) {
  const int offset = (w - 1) / 2;
  for (int dx = 0; dx < w; ++dx)
    for (int dy = 0; dy < w; ++dy)
      Line(static_cast<int>(std::lround(x1)) + dx - offset, static_cast<int>(std::lround(y1)) + dy - offset,
           static_cast<int>(std::lround(x2)) + dx - offset, static_cast<int>(std::lround(y2)) + dy - offset);
}

// Draws the text with its box's top left at (left, top), kx and ky pixels
// per unit; lean is 1/6 for the logo's slant, 0 for upright letters.
void DrawText(const std::vector<const Glyph*>& text, double left, double top, double kx, double ky, double lean,
              int w) {
  double pen = left + kLean * lean * 6 * kx;
  for (const Glyph* glyph : text) {
    for (const Stroke& s : glyph->strokes)
      BrushLine(pen + (s.u1 - s.v1 * lean) * kx, top + s.v1 * ky, pen + (s.u2 - s.v2 * lean) * kx, top + s.v2 * ky, w);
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

  const std::vector<const Glyph*> text = small ? std::vector<const Glyph*>{&kHash, &kFour}
                                               : std::vector<const Glyph*>{&kR, &kI, &kX, &kSpace, &kHash, &kFour};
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
           std::floor((size - 99 * ky - stroke) / 2) + brush, kx, ky, leaning ? 1 / 6.0 : 0, stroke);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

using Bytes = std::vector<unsigned char>;

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// An indexed PNG of the frame's top-left size x size pixels; colour 0 is transparent.
bool EncodeIconPng(int size, Bytes& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, &AppendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t c = platform::kPalette[static_cast<std::size_t>(i)];
    palette[i] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)};
  }
  png_set_PLTE(png, info, palette, 16);
  png_byte alpha[1] = {0};
  png_set_tRNS(png, info, alpha, 1, nullptr);
  png_write_info(png, info);
  const Frame& frame = platform::CurrentFrame();
  for (int y = 0; y < size; ++y) png_write_row(png, &frame[static_cast<std::size_t>(y * kScreenWidth)]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

void Put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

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

// Writes the file under a temporary name beside it and renames it into
// place, so that a failed run leaves no half-written file.
bool WriteFile(const std::string& path, const Bytes& contents) {
  const std::string partial = path + ".partial";
  {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(partial.c_str(), "wb"));
    if (!file || std::fwrite(contents.data(), 1, contents.size(), file.get()) != contents.size() ||
        std::fflush(file.get()) != 0) {
      std::remove(partial.c_str());
      return false;
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

// A Windows icon file: a directory of the pictures, then the pictures, the
// 256-pixel one as PNG (as Windows keeps its own), the others as bitmaps.
bool WriteIco(const std::string& path, const std::vector<int>& sizes) {
  std::vector<Bytes> pictures;
  for (const int size : sizes) {
    DrawIcon(size);
    Bytes picture;
    if (size >= 256) {
      if (!EncodeIconPng(size, picture)) return false;
    } else {
      picture = IconBitmap(size);
    }
    pictures.push_back(std::move(picture));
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
  return WriteFile(path, out);
}

}  // namespace

int main(int argc, char** argv) {
  const bool ico = argc > 1 && std::string(argv[1]) == "--ico";
  const int first = ico ? 2 : 1;
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: rix4-icon DIR SIZE...\n       rix4-icon --ico FILE SIZE...\n");
    return 2;
  }
  std::vector<int> sizes;
  for (int i = first + 1; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    // An icon file holds pictures of at most 256 pixels.
    const int largest = ico ? 256 : kScreenHeight;
    if (size < 16 || size > largest) {
      std::fprintf(stderr, "rix4-icon: size %s is not between 16 and %d\n", argv[i], largest);
      return 2;
    }
    sizes.push_back(size);
  }
  const std::string target = argv[first];
  if (ico) {
    if (!WriteIco(target, sizes)) {
      std::fprintf(stderr, "rix4-icon: cannot write %s\n", target.c_str());
      return 1;
    }
    return 0;
  }
  for (const int size : sizes) {
    DrawIcon(size);
    const std::string path = target + "/rix4-" + std::to_string(size) + ".png";
    Bytes png;
    if (!EncodeIconPng(size, png) || !WriteFile(path, png)) {
      std::fprintf(stderr, "rix4-icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
