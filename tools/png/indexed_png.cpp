#include "tools/png/indexed_png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/graphics.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture, const PngOptions& options,
                     std::string* error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return Fail(error, "cannot create " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Fail(error, "out of memory");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Fail(error, "cannot write " + path);
  }
  png_init_io(png, file.get());
  png_set_compression_level(png, options.compression_level);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t c = platform::kPalette[static_cast<std::size_t>(i)];
    palette[i] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)};
  }
  png_set_PLTE(png, info, palette, 16);
  // The colours up to the see-through one are opaque.
  png_byte alpha[16];
  for (int i = 0; i <= options.transparent; ++i) alpha[i] = i == options.transparent ? 0 : 255;
  if (options.transparent >= 0) png_set_tRNS(png, info, alpha, options.transparent + 1, nullptr);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width + 1) / 2);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* src = picture.pixels + static_cast<std::size_t>(y) * picture.stride;
    std::fill(row.begin(), row.end(), png_byte{0});
    for (int x = 0; x < picture.width; ++x)
      row[static_cast<std::size_t>(x / 2)] |= static_cast<png_byte>((src[x] & 15) << (x % 2 ? 0 : 4));
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) return Fail(error, "cannot write " + path);
  return true;
}
