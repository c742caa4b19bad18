#include "testing/frame_png.h"

#include <png.h>

#include <vector>

#include "tools/png/indexed_png.h"

namespace {
void Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}
}  // namespace

std::optional<std::string> EncodeFramePng(const Frame& frame, int compression_level, std::string* error) {
  return EncodeIndexedPng({frame.data(), kScreenWidth, kScreenHeight, kScreenWidth},
                          {.compression_level = compression_level}, error);
}

bool WriteFramePng(const std::string& path, const Frame& frame, std::string* error, int compression_level) {
  return WriteIndexedPng(path, {frame.data(), kScreenWidth, kScreenHeight, kScreenWidth},
                         {.compression_level = compression_level}, error);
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
