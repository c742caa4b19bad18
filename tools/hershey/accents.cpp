#include "tools/hershey/accents.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hershey {

Composer::Composer(const std::vector<HGlyph>& ascii, bool heavy, double slant)
    : ascii_(ascii), heavy_(heavy), slant_(slant) {
  const Box h = InkBox(Ascii('H'));
  cap_top_ = h.top;
  baseline_ = h.bottom;
  x_top_ = InkBox(Ascii('x')).top;
}

HGlyph Composer::Compose(const Composite& c) const {
  HGlyph g = Ascii(c.base);
  if (c.base == 'i') {
    // Drop the dot: the strokes lying wholly above the x-height.
    std::erase_if(g.strokes, [&](const Stroke& s) {
      return std::all_of(s.begin(), s.end(), [&](const Pt& p) { return p.y < x_top_; });
    });
  }
  const Box body = InkBox(g);
  const bool capital = c.base >= 'A' && c.base <= 'Z';
  const double gap = 1.5;
  const double bottom = std::min(body.top, capital ? cap_top_ : x_top_) - gap;
  const double height = capital ? 3.0 : 4.0;
  const double cx = capital ? BodyCentre(body, bottom) : AccentCentre(g, body);
  switch (c.accent) {
    case Accent::kAcute: Add(g, Acute(cx, bottom, height, +1)); break;
    case Accent::kGrave: Add(g, Acute(cx, bottom, height, -1)); break;
    case Accent::kDoubleAcute:
      Add(g, Acute(cx - 2.2, bottom, height, +1));
      Add(g, Acute(cx + 2.2, bottom, height, +1));
      break;
    case Accent::kCircumflex: Add(g, Circumflex(cx, bottom, height)); break;
    case Accent::kDiaeresis:
      Dot(g, cx - 2.5, bottom - 1.2);
      Dot(g, cx + 2.5, bottom - 1.2);
      break;
    case Accent::kRing: Add(g, Ring(cx, bottom - 2.0, 2.0)); break;
    case Accent::kTilde: Add(g, Tilde(cx, bottom, height)); break;
    case Accent::kCedilla: Add(g, Cedilla(BottomCentre(g, body), baseline_)); break;
  }
  return g;
}

HGlyph Composer::Inverted(char c) const {
  HGlyph g = Ascii(c);
  const double mid_y = cap_top_ + baseline_;
  const double mid_x = g.left + g.right;
  for (Stroke& s : g.strokes)
    for (Pt& p : s) p = {mid_x - p.x, mid_y - p.y};
  return g;
}

HGlyph Composer::Block(double spacing, double width) const {
  const double cap = baseline_ - cap_top_;
  const double side = 0.45 * cap, margin = 0.15 * cap;
  const double bottom = baseline_ - 0.15 * cap;
  const double sx = 1.0 / width;
  HGlyph g;
  g.left = 0;
  g.right = (side + 2 * margin) * sx;
  const int rows = std::max(2, static_cast<int>(std::ceil(side / spacing)) + 1);
  Stroke s;
  for (int r = 0; r < rows; ++r) {
    const double y = bottom - side * r / (rows - 1);
    const double a = r % 2 ? margin + side : margin, b = r % 2 ? margin : margin + side;
    s.push_back({a * sx, y});
    s.push_back({b * sx, y});
  }
  g.strokes.push_back(std::move(s));
  return g;
}

// Over the middle of the letter's upper part, so that accents follow the
// slant of the script and sit over the bowl of 'a' rather than its tail.
double Composer::AccentCentre(const HGlyph& g, const Box& body) {
  const double limit = body.top + 0.3 * (body.bottom - body.top);
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  for (const Stroke& s : g.strokes)
    for (const Pt& p : s)
      if (p.y <= limit) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
  return (lo + hi) / 2;
}

double Composer::BottomCentre(const HGlyph& g, const Box& body) const {
  const double limit = baseline_ - 0.3 * (baseline_ - body.top);
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  for (const Stroke& s : g.strokes)
    for (const Pt& p : s)
      if (p.y >= limit) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
  return (lo + hi) / 2;
}

// One stroke rising to the right (lean +1) or to the left (lean -1). The
// heavy form is a narrow wedge, thin at the foot like a pen accent.
Stroke Composer::Acute(double cx, double bottom, double height, int lean) const {
  const double dx = 1.4 * lean;
  const Pt foot{cx - dx, bottom}, tip{cx + dx, bottom - height};
  if (!heavy_) return {foot, tip};
  const Pt tip2{tip.x + 1.2 * lean, tip.y + 0.7};
  const Pt mid{(tip.x + tip2.x) / 2, (tip.y + tip2.y) / 2};
  return {foot, tip, tip2, foot, mid};
}

Stroke Composer::Circumflex(double cx, double bottom, double height) const {
  const double w = 3.0, top = bottom - height + 1;
  if (!heavy_) return {{cx - w, bottom}, {cx, top}, {cx + w, bottom}};
  return {{cx - w, bottom},       {cx, top},       {cx + w, bottom},
          {cx + w - 1.2, bottom}, {cx, top + 1.4}, {cx - w + 1.2, bottom}};
}

Stroke Composer::Tilde(double cx, double bottom, double height) const {
  const double w = 3.5, lo = bottom - 0.8, hi = bottom - height + 1.6;
  Stroke s{{cx - w, lo}, {cx - w + 1.5, hi}, {cx - 0.8, hi}, {cx + 0.8, lo}, {cx + w - 1.5, lo}, {cx + w, hi}};
  if (heavy_) {
    // Back along the same wave, a little lower, for the triplex weight.
    for (std::size_t k = s.size(); k-- > 0;) s.push_back({s[k].x, s[k].y + 0.7});
  }
  return s;
}

Stroke Composer::Ring(double cx, double cy, double r) const {
  Stroke s;
  for (int k = 0; k <= 12; ++k) {
    const double a = k * 3.14159265358979323846 / 6;
    s.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  if (heavy_)
    for (int k = 12; k >= 0; --k) {
      const double a = k * 3.14159265358979323846 / 6;
      s.push_back({cx + 0.6 * r * std::cos(a), cy + 0.6 * r * std::sin(a)});
    }
  return s;
}

Stroke Composer::Cedilla(double cx, double baseline) const {
  Stroke s{{cx, baseline},
           {cx - 0.5, baseline + 1.5},
           {cx + 1.0, baseline + 2.2},
           {cx + 1.4, baseline + 3.2},
           {cx + 0.6, baseline + 4.0},
           {cx - 1.6, baseline + 4.0}};
  if (heavy_) s.insert(s.end(), {{cx - 0.6, baseline + 3.4}, {cx + 0.3, baseline + 2.8}});
  return s;
}

// Diaeresis dots are the font's own full stop, so they match its weight.
void Composer::Dot(HGlyph& g, double cx, double cy) const {
  const HGlyph& stop = Ascii('.');
  const Box b = InkBox(stop);
  const double ox = cx - (b.left + b.right) / 2, oy = cy - (b.top + b.bottom) / 2;
  for (Stroke s : stop.strokes) {
    for (Pt& p : s) p = {p.x + ox, p.y + oy};
    g.strokes.push_back(std::move(s));
  }
}

// Capitals have serifs and flourishes at the top, so their accent goes over
// the middle of the whole letter, carried along the slant up to its height.
double Composer::BodyCentre(const Box& body, double accent_y) const {
  return (body.left + body.right) / 2 + slant_ * ((body.top + body.bottom) / 2 - accent_y);
}

}  // namespace hershey
