#pragma once
// Pictures in the program's 16-colour palette as indexed PNG files, four
// bits a pixel: the frames that rix4-pages and the tests write, and the icon.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct IndexedPicture {
  const std::uint8_t* pixels;  // palette indices 0..15, one byte each
  int width, height;
  std::size_t stride;  // bytes from one row to the next
};

struct PngOptions {
  int compression_level = -1;  // zlib's, 0..9; -1 takes zlib's default
  int transparent = -1;        // a palette index to leave see-through, or -1
};

// The PNG file in memory. nullopt, with a message in *error, when libpng
// fails, which it says nothing of on stderr.
std::optional<std::string> EncodeIndexedPng(const IndexedPicture& picture, const PngOptions& options = {},
                                            std::string* error = nullptr);

// False, with a message that names the cause in *error, when the file
// cannot be written.
bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture, const PngOptions& options = {},
                     std::string* error = nullptr);
