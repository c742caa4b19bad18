#include "testing/frame_png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}
}  // namespace

bool WriteFramePng(const std::string& path, const Frame& frame, std::string* error, int compression_level) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return Fail(error, "cannot create " + path), false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Fail(error, "out of memory"), false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Fail(error, "cannot write " + path), false;
  }
  png_init_io(png, file.get());
  png_set_compression_level(png, compression_level);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t c = platform::kPalette[static_cast<std::size_t>(i)];
    palette[i] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  std::vector<png_byte> row(kScreenWidth / 2);
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* src = &frame[static_cast<std::size_t>(y * kScreenWidth)];
    for (int x = 0; x < kScreenWidth / 2; ++x)
      row[static_cast<std::size_t>(x)] = static_cast<png_byte>((src[2 * x] & 15) << 4 | (src[2 * x + 1] & 15));
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::optional<Frame> ReadFramePng(const std::string& path, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return Fail(error, "cannot read " + path), std::nullopt;
  if (image.width != kScreenWidth || image.height != kScreenHeight) {
    png_image_free(&image);
    return Fail(error, path + " is not 640 x 480"), std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
    return Fail(error, "cannot decode " + path), std::nullopt;
  Frame frame{};
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const std::uint32_t c = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    int index = -1;
    for (int k = 0; k < 16; ++k)
      if (platform::kPalette[static_cast<std::size_t>(k)] == c) index = k;
    if (index < 0) return Fail(error, path + " holds a colour outside the palette"), std::nullopt;
    frame[i] = static_cast<std::uint8_t>(index);
  }
  return frame;
}
