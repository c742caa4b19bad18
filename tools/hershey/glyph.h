#pragma once
// Hershey glyphs as the font builder reads them, in the data's own
// coordinates: relative to 'R', y downwards.

#include <algorithm>
#include <limits>
#include <vector>

namespace hershey {

inline constexpr int kFirstAscii = 32;

struct Pt {
  double x, y;
};
using Stroke = std::vector<Pt>;

struct HGlyph {
  double left = 0, right = 0;
  std::vector<Stroke> strokes;
};

struct Box {
  double left = std::numeric_limits<double>::max(), right = std::numeric_limits<double>::lowest();
  double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
  bool empty() const { return left > right; }
};

inline Box InkBox(const HGlyph& g) {
  Box b;
  for (const Stroke& s : g.strokes)
    for (const Pt& p : s) {
      b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
      b.top = std::min(b.top, p.y), b.bottom = std::max(b.bottom, p.y);
    }
  return b;
}

}  // namespace hershey
