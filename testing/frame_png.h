#pragma once
// 640 x 480 frames of palette indices as PNG files in the 16-colour palette.

#include <optional>
#include <string>

#include "platform/graphics.h"

// An indexed PNG of the frame, in memory. compression_level is zlib's, 0..9;
// -1 takes zlib's default. nullopt (with a message in *error) when libpng
// fails, which it says nothing of on stderr.
std::optional<std::string> EncodeFramePng(const Frame& frame, int compression_level = -1, std::string* error = nullptr);
// Writes an indexed PNG, each pixel as a scale x scale block; false (with a
// message that names the cause in *error) when it cannot.
bool WriteFramePng(const std::string& path, const Frame& frame, std::string* error = nullptr,
                   int compression_level = -1, int scale = 1);
// Reads a PNG written by WriteFramePng (or any 640 x 480 image whose colours
// are palette colours); nullopt when it cannot.
std::optional<Frame> ReadFramePng(const std::string& path, std::string* error = nullptr);
