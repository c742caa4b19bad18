#include "testing/frame_png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// libpng reports through these instead of its own lines on stderr.
struct PngErrors {
  std::string message;
};
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  static_cast<PngErrors*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void NoFlush(png_structp) {}
}  // namespace

std::optional<std::string> EncodeFramePng(const Frame& frame, int compression_level, std::string* error) {
  PngErrors errors;
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, &OnPngError, &OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Fail(error, "out of memory"), std::nullopt;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Fail(error, "libpng: " + errors.message), std::nullopt;
  }
  png_set_write_fn(png, &bytes, &AppendToString, &NoFlush);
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
  return bytes;
}

bool WriteFramePng(const std::string& path, const Frame& frame, std::string* error, int compression_level) {
  const std::optional<std::string> bytes = EncodeFramePng(frame, compression_level, error);
  if (!bytes) return false;
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return Fail(error, "cannot create " + path + ": " + std::strerror(errno)), false;
  // The data may reach the disk only when the file is closed, so the close
  // is checked as well as the write.
  const bool written = std::fwrite(bytes->data(), 1, bytes->size(), file.get()) == bytes->size();
  int cause = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (written && !closed) cause = errno;
  if (!written || !closed) return Fail(error, "cannot write " + path + ": " + std::strerror(cause)), false;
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
