#include "testing/frame_png.h"

#include <algorithm>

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

bool WriteFramePng(const std::string& path, const Frame& frame, std::string* error, int compression_level, int scale) {
  return WriteIndexedPng(path, {frame.data(), kScreenWidth, kScreenHeight, kScreenWidth},
                         {.compression_level = compression_level, .scale = scale}, error);
}

std::optional<Frame> ReadFramePng(const std::string& path, std::string* error) {
  const std::optional<ReadPicture> picture = ReadIndexedPng(path, error);
  if (!picture) return std::nullopt;
  if (picture->width != kScreenWidth || picture->height != kScreenHeight)
    return Fail(error, path + " is not 640 x 480"), std::nullopt;
  Frame frame{};
  std::copy(picture->pixels.begin(), picture->pixels.end(), frame.begin());
  return frame;
}
