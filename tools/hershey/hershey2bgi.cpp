// rix4-hershey: builds the program's stroked fonts from the Hershey font data.
//
//   rix4-hershey <hershey-data-dir> <output.cpp>
//
// Reads rowmant.jhf (triplex), rowmans.jhf (simplex) and scriptc.jhf (triplex
// script) and writes the glyph tables behind platform/stroked_font.h. Codes
// 32..126 come straight from the Hershey ASCII glyphs; the accented letters of
// CP437 that Hungarian (and its neighbours) need are composed (accents.cpp)
// from a base letter and accent strokes drawn to match each font's weight. Problems are
// reported as "file:line: message" and nothing is written unless all three
// files are sound.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/hershey/accents.h"
#include "tools/hershey/glyph.h"

namespace {

using namespace hershey;

constexpr int kUnit = 16;         // output coordinates are in 1/16 font units
constexpr int kAsciiGlyphs = 95;  // 32..126
constexpr int kDegreeCode = 248;  // CP437 '°'

struct ParseError {
  std::string message;
};

std::string StripLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

bool AllBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::optional<int> ParseField(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 100000) return std::nullopt;
  }
  return value;
}

// Some records come with no width at all (the triplex 'J' has the bounds
// "JJ"); such a glyph gets its ink plus two units on either side, which is
// what the simplex font gives the same letter.
void RepairBounds(HGlyph& g) {
  if (g.right > g.left || g.strokes.empty()) return;
  double lo = g.strokes[0][0].x, hi = lo;
  for (const Stroke& s : g.strokes)
    for (const Pt& p : s) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
  g.left = lo - 2;
  g.right = hi + 2;
}

// One glyph per record: a 5-column glyph number, a 3-column count of
// coordinate pairs, then the pairs, which may run on over further lines.
// The first pair holds the left and right bounds; " R" lifts the pen.
std::vector<HGlyph> ParseJhf(std::istream& in, const std::string& name) {
  std::vector<HGlyph> glyphs;
  std::string line;
  int line_no = 0;
  auto fail = [&](int at, const std::string& what) { throw ParseError{name + ":" + std::to_string(at) + ": " + what}; };
  while (std::getline(in, line)) {
    ++line_no;
    line = StripLineEnd(line);
    if (AllBlank(line)) continue;
    const int record_line = line_no;
    if (line.size() < 8) fail(record_line, "record too short for its header");
    const std::optional<int> count = ParseField(std::string_view(line).substr(5, 3));
    if (!ParseField(std::string_view(line).substr(0, 5))) fail(record_line, "bad glyph number");
    if (!count || *count < 1) fail(record_line, "bad vertex count");
    std::string data = line.substr(8);
    const std::size_t wanted = static_cast<std::size_t>(*count) * 2;
    while (data.size() < wanted) {
      if (!std::getline(in, line))
        fail(record_line, "record ends early: " + std::to_string(wanted / 2) + " pairs announced, " +
                              std::to_string(data.size() / 2) + " found");
      ++line_no;
      data += StripLineEnd(line);
    }
    // A short record swallows the start of the next one, so this is where
    // a record that lost its end shows up too.
    if (!AllBlank(std::string_view(data).substr(wanted)))
      fail(record_line, "the pairs up to line " + std::to_string(line_no) + " do not add up to the count of " +
                            std::to_string(*count));

    HGlyph g;
    auto coord = [&](char c) {
      if (c < '!' || c > '~') fail(record_line, std::string("bad coordinate character '") + c + "'");
      return static_cast<double>(c - 'R');
    };
    g.left = coord(data[0]);
    g.right = coord(data[1]);
    if (g.right < g.left) fail(record_line, "right bound left of the left bound");
    bool pen_up = true;
    for (std::size_t i = 2; i < wanted; i += 2) {
      if (data[i] == ' ') {
        if (data[i + 1] != 'R') fail(record_line, "bad pen-up pair");
        pen_up = true;
        continue;
      }
      if (pen_up) g.strokes.emplace_back();
      pen_up = false;
      g.strokes.back().push_back({coord(data[i]), coord(data[i + 1])});
    }
    RepairBounds(g);
    glyphs.push_back(std::move(g));
  }
  if (glyphs.size() < static_cast<std::size_t>(kAsciiGlyphs))
    fail(line_no,
         "holds " + std::to_string(glyphs.size()) + " glyphs, ASCII 32..126 needs " + std::to_string(kAsciiGlyphs));
  return glyphs;
}

struct FontDef {
  int number;
  const char* name;
  const char* file;
  int ascent, descent;  // font units
  bool heavy;           // triplex weight: accents drawn as wedges, not hairlines
  double slant;         // of the upright strokes, in x per unit of height
  // Width against height. The Hershey triplex letters are about a third wider
  // than the magazine's titles allow: its title_x values centre titles of
  // this narrower measure on the screen, and "RIX #4" must fit the bar.
  double width;
};

constexpr FontDef kFonts[] = {
    {1, "TRIP", "rowmant.jhf", 24, 7, true, 0.0, 0.77},
    {2, "LITT", "rowmans.jhf", 7, 2, false, 0.0, 1.0},
    {7, "TSCR", "scriptc.jhf", 24, 7, true, 0.3, 0.77},
};

// ---------------------------------------------------------------------------
// Scaling to font units and writing the tables.

struct OutPoint {
  int x, y;
  bool pen_down;
};
struct OutGlyph {
  int first = 0, count = 0, advance = 0;
};
struct OutFont {
  const FontDef* def;
  std::vector<OutPoint> points;
  std::vector<OutGlyph> glyphs = std::vector<OutGlyph>(256);
};

OutFont BuildFont(const FontDef& def, const std::vector<HGlyph>& hershey) {
  const Composer composer(hershey, def.heavy, def.slant);
  const double cap = composer.baseline() - composer.cap_top();
  if (cap <= 0) throw ParseError{std::string(def.file) + ": 'H' has no height"};
  // Capitals span exactly the ascent; the letters' descenders are fitted
  // into the descent if the same scale would carry them past it.
  const double up = def.ascent * kUnit / cap;
  double deepest = 0;
  for (char c = 'a'; c <= 'z'; ++c) deepest = std::max(deepest, InkBox(composer.Ascii(c)).bottom - composer.baseline());
  const double down = deepest > 0 ? std::min(up, def.descent * kUnit / deepest) : up;

  std::vector<std::optional<HGlyph>> source(256);
  for (int i = 0; i < kAsciiGlyphs; ++i) source[kFirstAscii + i] = hershey[i];
  if (hershey.size() > static_cast<std::size_t>(kAsciiGlyphs)) source[kDegreeCode] = hershey[kAsciiGlyphs];
  for (const Composite& c : kComposites) source[c.code] = composer.Compose(c);
  source[168] = composer.Inverted('?');
  source[173] = composer.Inverted('!');
  source[254] = composer.Block(3.5 / up, def.width);

  OutFont out{&def, {}};
  auto fits = [](double v) { return v >= INT16_MIN && v <= INT16_MAX; };
  const double across = up * def.width;
  const int space = static_cast<int>(std::lround((hershey[0].right - hershey[0].left) * across));
  for (int code = 0; code < 256; ++code) {
    OutGlyph& og = out.glyphs[code];
    og.first = static_cast<int>(out.points.size());
    if (!source[code]) {
      og.advance = space;
      continue;
    }
    const HGlyph& g = *source[code];
    og.advance = static_cast<int>(std::lround((g.right - g.left) * across));
    for (const Stroke& s : g.strokes) {
      for (std::size_t k = 0; k < s.size(); ++k) {
        const double x = (s[k].x - g.left) * across;
        const double rise = composer.baseline() - s[k].y;
        const double y = rise >= 0 ? rise * up : rise * down;
        if (!fits(x) || !fits(y)) throw ParseError{std::string(def.file) + ": glyph out of range"};
        out.points.push_back({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), k > 0});
      }
    }
    og.count = static_cast<int>(out.points.size()) - og.first;
  }
  if (out.points.empty() || out.points.size() > UINT16_MAX)
    throw ParseError{std::string(def.file) + ": " + std::to_string(out.points.size()) + " points do not fit"};
  return out;
}

std::string Emit(const std::vector<OutFont>& fonts) {
  std::ostringstream o;
  o << "// Built by rix4-hershey from the Hershey font data (see docs/HERSHEY.txt).\n"
       "// Do not edit: change the builder or its input instead.\n\n"
       "#include \"platform/stroked_font.h\"\n\n"
       "namespace platform {\n"
       "namespace {\n\n"
       "constexpr bool U = false;  // pen up: a stroke starts here\n"
       "constexpr bool D = true;   // pen down\n";
  for (const OutFont& f : fonts) {
    const std::string id = f.def->name;
    o << "\nconstexpr StrokePoint k" << id << "Points[] = {\n";
    for (int code = 0; code < 256; ++code) {
      const OutGlyph& g = f.glyphs[code];
      if (g.count == 0) continue;
      o << "    // " << code << "\n   ";
      for (int k = 0; k < g.count; ++k) {
        const OutPoint& p = f.points[g.first + k];
        if (k > 0 && k % 8 == 0) o << "\n   ";
        o << " {" << p.x << ", " << p.y << ", " << (p.pen_down ? 'D' : 'U') << "},";
      }
      o << "\n";
    }
    o << "};\n\nconstexpr StrokedGlyph k" << id << "Glyphs[256] = {\n";
    for (int code = 0; code < 256; ++code) {
      const OutGlyph& g = f.glyphs[code];
      o << "    {" << g.first << ", " << g.count << ", " << g.advance << "},  // " << code << "\n";
    }
    o << "};\n\nconstexpr StrokedFont k" << id << "{\"" << id << "\", " << f.def->ascent << ", " << f.def->descent
      << ", k" << id << "Glyphs, k" << id << "Points};\n";
  }
  o << "\n}  // namespace\n\nconst StrokedFont* FindStrokedFont(int font) {\n  switch (font) {\n";
  for (const OutFont& f : fonts) o << "    case " << f.def->number << ": return &k" << f.def->name << ";\n";
  o << "    default: return nullptr;\n  }\n}\n\n}  // namespace platform\n";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: rix4-hershey <hershey-data-dir> <output.cpp>\n";
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<OutFont> fonts;
  try {
    for (const FontDef& def : kFonts) {
      const std::string path = dir + "/" + def.file;
      std::ifstream in(path);
      if (!in) throw ParseError{path + ": cannot open"};
      fonts.push_back(BuildFont(def, ParseJhf(in, path)));
    }
  } catch (const ParseError& e) {
    std::cerr << "rix4-hershey: " << e.message << "\n";
    return 1;
  }
  const std::string text = Emit(fonts);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "rix4-hershey: " << argv[2] << ": cannot write\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
