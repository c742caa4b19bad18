#pragma once
// The accented letters of CP437 that the magazine's texts need, composed from
// a Hershey base letter and accent strokes drawn to match the font's weight,
// and the few other glyphs the Hershey ASCII set lacks.

#include <utility>
#include <vector>

#include "tools/hershey/glyph.h"

namespace hershey {

enum class Accent { kAcute, kGrave, kCircumflex, kDiaeresis, kDoubleAcute, kRing, kTilde, kCedilla };

struct Composite {
  int code;   // CP437
  char base;  // ASCII base letter; 'i' is taken without its dot
  Accent accent;
};

// ô and û are drawn with a double acute: on Hungarian screens they stand for
// ő and ű, which CP437 lacks.
inline constexpr Composite kComposites[] = {
    {128, 'C', Accent::kCedilla},    {129, 'u', Accent::kDiaeresis}, {130, 'e', Accent::kAcute},
    {131, 'a', Accent::kCircumflex}, {132, 'a', Accent::kDiaeresis}, {133, 'a', Accent::kGrave},
    {134, 'a', Accent::kRing},       {135, 'c', Accent::kCedilla},   {136, 'e', Accent::kCircumflex},
    {137, 'e', Accent::kDiaeresis},  {138, 'e', Accent::kGrave},     {139, 'i', Accent::kDiaeresis},
    {140, 'i', Accent::kCircumflex}, {141, 'i', Accent::kGrave},     {142, 'A', Accent::kDiaeresis},
    {143, 'A', Accent::kRing},       {144, 'E', Accent::kAcute},     {147, 'o', Accent::kDoubleAcute},
    {148, 'o', Accent::kDiaeresis},  {149, 'o', Accent::kGrave},     {150, 'u', Accent::kDoubleAcute},
    {151, 'u', Accent::kGrave},      {152, 'y', Accent::kDiaeresis}, {153, 'O', Accent::kDiaeresis},
    {154, 'U', Accent::kDiaeresis},  {160, 'a', Accent::kAcute},     {161, 'i', Accent::kAcute},
    {162, 'o', Accent::kAcute},      {163, 'u', Accent::kAcute},     {164, 'n', Accent::kTilde},
    {165, 'N', Accent::kTilde},
};

class Composer {
 public:
  Composer(const std::vector<HGlyph>& ascii, bool heavy, double slant);

  double cap_top() const { return cap_top_; }
  double baseline() const { return baseline_; }

  const HGlyph& Ascii(char c) const { return ascii_[static_cast<unsigned char>(c) - kFirstAscii]; }

  // The base letter with its accent.
  HGlyph Compose(const Composite& c) const;

  // An upside-down copy, turned about the middle of the capital height:
  // '¿' from '?', '¡' from '!'.
  HGlyph Inverted(char c) const;

  // A square drawn as close horizontal strokes, so that it looks filled at
  // every size the program uses; spacing is in Hershey units.
  // `width` is the font's width against height: the block is drawn wider by
  // its inverse, so that it stays square on screen.
  HGlyph Block(double spacing, double width) const;

 private:
  static double AccentCentre(const HGlyph& g, const Box& body);
  double BottomCentre(const HGlyph& g, const Box& body) const;
  double BodyCentre(const Box& body, double accent_y) const;
  static void Add(HGlyph& g, Stroke s) { g.strokes.push_back(std::move(s)); }
  Stroke Acute(double cx, double bottom, double height, int lean) const;
  Stroke Circumflex(double cx, double bottom, double height) const;
  Stroke Tilde(double cx, double bottom, double height) const;
  Stroke Ring(double cx, double cy, double r) const;
  Stroke Cedilla(double cx, double baseline) const;
  void Dot(HGlyph& g, double cx, double cy) const;

  const std::vector<HGlyph>& ascii_;
  bool heavy_;
  double slant_;
  double cap_top_ = 0, baseline_ = 0, x_top_ = 0;
};

}  // namespace hershey
