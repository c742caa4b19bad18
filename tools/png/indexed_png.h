#pragma once
// Pictures in the program's 16-colour palette as indexed PNG files, four
// bits a pixel: the frames that rix4-pages and the tests write, and the icon.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct IndexedPicture {
  const std::uint8_t* pixels;  // palette indices 0..15, one byte each
  int width, height;
  std::size_t stride;  // bytes from one row to the next
};

struct PngOptions {
  int compression_level = -1;  // zlib's, 0..9; -1 takes zlib's default
  int transparent = -1;        // a palette index to leave see-through, or -1
  int scale = 1;               // each pixel written as a scale x scale block
};

// The PNG file in memory. nullopt, with a message in *error, when libpng
// fails, which it says nothing of on stderr.
std::optional<std::string> EncodeIndexedPng(const IndexedPicture& picture, const PngOptions& options = {},
                                            std::string* error = nullptr);

// False, with a message that names the cause in *error, when the file
// cannot be written.
bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture, const PngOptions& options = {},
                     std::string* error = nullptr);

// A PNG file of any kind as palette indices, when every colour in it is one
// of the palette's.
struct ReadPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width x height, row by row
};
// nullopt, with a message in *error, when the file cannot be read or holds a
// colour outside the palette.
std::optional<ReadPicture> ReadIndexedPng(const std::string& path, std::string* error = nullptr);

// What differs between the PNG file and `picture` written at `scale`, by
// palette index, in words ("... 12 pixels differ, the first at (3, 4)"); an
// empty string when nothing does.
std::string DifferencesFromPng(const std::string& path, const IndexedPicture& picture, int scale = 1);
