#pragma once
// Stroked fonts in font units, built at build time from the Hershey data
// (generated/stroked_fonts.cpp). The graphics library scales and places them.

#include <cstdint>

namespace platform {

// Coordinates are in 1/16 font units; y grows upwards from the baseline, so
// the ascent line is at y = ascent * 16 and the descent line at -descent * 16.
inline constexpr int kStrokeUnit = 16;

struct StrokePoint {
  std::int16_t x;
  std::int16_t y;
  bool pen_down;  // false: move here without drawing (starts a new stroke)
};

struct StrokedGlyph {
  std::uint16_t first;   // index of the first point in StrokedFont::points
  std::uint16_t count;   // number of points
  std::int16_t advance;  // width in 1/16 font units
};

struct StrokedFont {
  const char* name;            // "TRIP", "LITT", "TSCR"
  int ascent;                  // font units
  int descent;                 // font units
  const StrokedGlyph* glyphs;  // 256 entries, indexed by CP437 code
  const StrokePoint* points;
};

// Font 1 (triplex), 2 (small) or 7 (triplex script); nullptr for any other.
const StrokedFont* FindStrokedFont(int font);

}  // namespace platform
