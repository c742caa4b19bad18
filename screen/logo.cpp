#include "screen/logo.h"

#include <cmath>

#include "platform/graphics.h"

namespace {

constexpr LogoStroke kRStrokes[] = {{0, 0, 0, 99}, {0, 0, 30, 0}, {30, 0, 30, 45}, {30, 45, 0, 45}, {12, 45, 30, 99}};
constexpr LogoStroke kIStrokes[] = {{6, 0, 6, 99}, {0, 0, 12, 0}, {0, 99, 12, 99}};
constexpr LogoStroke kXStrokes[] = {{0, 0, 33, 99}, {33, 0, 0, 99}};
constexpr LogoStroke kHashStrokes[] = {{14, 0, 14, 99}, {32, 0, 32, 99}, {0, 33, 46, 33}, {0, 66, 46, 66}};
constexpr LogoStroke kFourStrokes[] = {{3, 0, 3, 58}, {3, 58, 33, 50}, {33, 0, 33, 99}};

// The nearest whole pixel; a half goes down.
int Nearest(double x) { return static_cast<int>(std::ceil(x - 0.5)); }

}  // namespace

const LogoGlyph kLogoR{30, kRStrokes};
const LogoGlyph kLogoI{12, kIStrokes};
const LogoGlyph kLogoX{33, kXStrokes};
const LogoGlyph kLogoHash{46, kHashStrokes};
const LogoGlyph kLogoFour{33, kFourStrokes};

void DrawLogoGlyph(const LogoGlyph& glyph, const LogoPlacement& at, int brush) {
  auto x = [&](int u, int v) {
    const double leaned = at.leaning ? u - static_cast<double>(v) / kLogoLeanDown : u;
    return Nearest(at.left + leaned * at.kx);
  };
  auto y = [&](int v) { return Nearest(at.top + v * at.ky); };
  const int offset = (brush - 1) / 2;
  for (const LogoStroke& s : glyph.strokes)
    for (int dx = 0; dx < brush; ++dx)
      for (int dy = 0; dy < brush; ++dy)
        Line(x(s.u1, s.v1) + dx - offset, y(s.v1) + dy - offset, x(s.u2, s.v2) + dx - offset, y(s.v2) + dy - offset);
}
