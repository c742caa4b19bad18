#pragma once
// The logo's leaning letters, drawn by the title screen and by the icon
// painter (tools/icon), each at its own size: one set of strokes and one lean.

#include <span>

// A stroke in upright letter units: u to the right, v down from the top
// line; the foot line is v 99.
struct LogoStroke {
  int u1, v1, u2, v2;
};
struct LogoGlyph {
  int width;  // in units
  std::span<const LogoStroke> strokes;
};

extern const LogoGlyph kLogoR, kLogoI, kLogoX;
// The "#" and "4" as the icon draws them. The title has the original's own,
// drawn by hand.
extern const LogoGlyph kLogoHash, kLogoFour;

inline constexpr int kLogoFoot = 99;
// The lean: one unit to the left for every six down, like the title's "#".
inline constexpr int kLogoLeanDown = 6;
// How far a letter's top reaches right of its foot, in units.
inline constexpr int kLogoLeanWidth = (kLogoFoot + kLogoLeanDown / 2) / kLogoLeanDown;

// Where a glyph goes: its upright top left at (left, top), kx and ky pixels
// per unit, leaning or upright.
struct LogoPlacement {
  double left = 0, top = 0;
  double kx = 1, ky = 1;
  bool leaning = true;
};

// Draws the glyph's strokes with Line in the colour and line style set, each
// as a square brush of `brush` pixels. A stroke's ends are rounded to the
// nearest pixel, a half to the left and up, so that at one pixel per unit
// the lean moves a point (v + 3) / 6 pixels.
void DrawLogoGlyph(const LogoGlyph& glyph, const LogoPlacement& at, int brush = 1);
