#include "tools/png/indexed_png.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

std::optional<std::string> EncodeIndexedPng(const IndexedPicture& picture, const PngOptions& options,
                                            std::string* error) {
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
  png_set_compression_level(png, options.compression_level);
  const int scale = std::max(1, options.scale);
  const int width = picture.width * scale;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(picture.height * scale), 4,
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
  std::vector<png_byte> row(static_cast<std::size_t>(width + 1) / 2);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* src = picture.pixels + static_cast<std::size_t>(y) * picture.stride;
    std::fill(row.begin(), row.end(), png_byte{0});
    for (int x = 0; x < width; ++x)
      row[static_cast<std::size_t>(x / 2)] |= static_cast<png_byte>((src[x / scale] & 15) << (x % 2 ? 0 : 4));
    for (int copy = 0; copy < scale; ++copy) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture, const PngOptions& options,
                     std::string* error) {
  const std::optional<std::string> bytes = EncodeIndexedPng(picture, options, error);
  if (!bytes) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return Fail(error, "cannot create " + path + ": " + std::strerror(errno));
  // The data may reach the disk only when the file is closed, so the close
  // is checked as well as the write.
  const bool written = std::fwrite(bytes->data(), 1, bytes->size(), file.get()) == bytes->size();
  int cause = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (written && !closed) cause = errno;
  if (!written || !closed) return Fail(error, "cannot write " + path + ": " + std::strerror(cause));
  return true;
}

std::optional<ReadPicture> ReadIndexedPng(const std::string& path, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return Fail(error, "cannot read " + path), std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
    return Fail(error, "cannot decode " + path), std::nullopt;
  ReadPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint32_t c = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    const auto found = std::find(platform::kPalette.begin(), platform::kPalette.end(), c);
    if (found == platform::kPalette.end())
      return Fail(error, path + " holds a colour outside the palette"), std::nullopt;
    picture.pixels[i] = static_cast<std::uint8_t>(found - platform::kPalette.begin());
  }
  return picture;
}

std::string DifferencesFromPng(const std::string& path, const IndexedPicture& picture, int scale) {
  std::string error;
  const std::optional<ReadPicture> file = ReadIndexedPng(path, &error);
  if (!file) return error;
  if (file->width != picture.width * scale || file->height != picture.height * scale)
    return path + " is " + std::to_string(file->width) + " x " + std::to_string(file->height) + ", not " +
           std::to_string(picture.width * scale) + " x " + std::to_string(picture.height * scale);
  long differing = 0;
  int first_x = -1, first_y = -1;
  for (int y = 0; y < file->height; ++y)
    for (int x = 0; x < file->width; ++x) {
      const std::uint8_t drawn =
          picture.pixels[static_cast<std::size_t>(y / scale) * picture.stride + static_cast<std::size_t>(x / scale)];
      if (file->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(file->width) +
                       static_cast<std::size_t>(x)] != drawn &&
          differing++ == 0)
        first_x = x, first_y = y;
    }
  if (differing == 0) return {};
  return path + ": " + std::to_string(differing) + " pixels differ, the first at (" + std::to_string(first_x) + ", " +
         std::to_string(first_y) + ")";
}
