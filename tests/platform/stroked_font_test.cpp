// The stroked fonts as built from the Hershey data: metrics the placement
// rules rely on, and the composed accented letters of the Hungarian texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/stroked_font.h"

namespace {

using platform::FindStrokedFont;
using platform::kStrokeUnit;
using platform::StrokedFont;
using platform::StrokePoint;

struct Pt {
  int x, y;
  bool operator==(const Pt&) const = default;
};
using Stroke = std::vector<Pt>;

struct Box {
  int left = INT_MAX, right = INT_MIN, bottom = INT_MAX, top = INT_MIN;  // y grows upwards
  bool empty() const { return left > right; }
  void Add(const Pt& p) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    bottom = std::min(bottom, p.y), top = std::max(top, p.y);
  }
};

std::vector<Stroke> Strokes(const StrokedFont& font, unsigned char code) {
  const platform::StrokedGlyph& g = font.glyphs[code];
  std::vector<Stroke> strokes;
  for (int k = 0; k < g.count; ++k) {
    const StrokePoint& p = font.points[g.first + k];
    if (!p.pen_down || strokes.empty()) strokes.emplace_back();
    strokes.back().push_back({p.x, p.y});
  }
  return strokes;
}

Box InkBox(const std::vector<Stroke>& strokes) {
  Box b;
  for (const Stroke& s : strokes)
    for (const Pt& p : s) b.Add(p);
  return b;
}

Box InkBox(const StrokedFont& font, unsigned char code) { return InkBox(Strokes(font, code)); }

struct FontCase {
  int number;
  const char* name;
  int ascent, descent;
};

constexpr FontCase kFonts[] = {{1, "TRIP", 24, 7}, {2, "LITT", 7, 2}, {7, "TSCR", 24, 7}};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

std::string FontName(const ::testing::TestParamInfo<FontCase>& info) { return info.param.name; }

class StrokedFontTest : public ::testing::TestWithParam<FontCase> {
 protected:
  const StrokedFont& font() const { return *FindStrokedFont(GetParam().number); }
  int ascent_line() const { return GetParam().ascent * kStrokeUnit; }
  int descent_line() const { return -GetParam().descent * kStrokeUnit; }
};

TEST_P(StrokedFontTest, CarriesItsNameAndMetrics) {
  const StrokedFont* f = FindStrokedFont(GetParam().number);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->name, GetParam().name);
  EXPECT_EQ(f->ascent, GetParam().ascent);
  EXPECT_EQ(f->descent, GetParam().descent);
}

TEST_P(StrokedFontTest, CapitalsSpanBaselineToAscentAndDescendersStayInTheDescent) {
  for (unsigned char c : {'H', 'E'}) {
    const Box b = InkBox(font(), c);
    EXPECT_EQ(b.bottom, 0) << c;
    EXPECT_NEAR(b.top, ascent_line(), kStrokeUnit / 2) << c;
  }
  for (unsigned char c : {'p', 'g'}) {
    const Box b = InkBox(font(), c);
    EXPECT_LT(b.bottom, descent_line() / 2) << c << " barely goes below the baseline";
    EXPECT_GE(b.bottom, descent_line()) << c;
  }
  // Lower case sits between the baseline and the capitals.
  const Box x = InkBox(font(), 'x');
  EXPECT_EQ(x.bottom, 0);
  EXPECT_GT(x.top, ascent_line() / 3);
  EXPECT_LT(x.top, ascent_line() * 5 / 6);
}

TEST_P(StrokedFontTest, EveryGlyphAdvancesAndStartsWithThePenUp) {
  const StrokedFont& f = font();
  const int space = f.glyphs[' '].advance;
  EXPECT_GT(space, 0);
  EXPECT_EQ(f.glyphs[' '].count, 0);
  for (int code = 0; code < 256; ++code) {
    const platform::StrokedGlyph& g = f.glyphs[code];
    EXPECT_GT(g.advance, 0) << code;
    // The renderer draws from the previous point on pen-down; a glyph that
    // began pen-down would be joined to its neighbour.
    if (g.count > 0) {
      EXPECT_FALSE(f.points[g.first].pen_down) << code;
    }
    if (code > ' ' && code < 127) {
      EXPECT_GT(g.count, 1) << code;
      // The ink stands over the cell it advances over; script letters may
      // reach into their neighbours, but their middle stays in the cell.
      const Box b = InkBox(f, static_cast<unsigned char>(code));
      const int centre = (b.left + b.right) / 2;
      EXPECT_GT(centre, 0) << code;
      EXPECT_LT(centre, g.advance) << code;
    }
  }
  // Codes without a glyph keep the text spaced out instead of collapsing it.
  for (int code : {0, 127, 179, 196, 255}) {
    EXPECT_EQ(f.glyphs[code].count, 0) << code;
    EXPECT_EQ(f.glyphs[code].advance, space) << code;
  }
}

// Accent strokes are the strokes of the accented letter that the base
// letter does not have; they fall into groups side by side (one for an
// acute, two for a diaeresis or a double acute).
struct AccentCase {
  unsigned char code;
  char base;
  int groups;   // accent pieces standing apart
  bool rising;  // every piece rises to the right (acute), or is not checked
};

constexpr AccentCase kAccents[] = {
    {160, 'a', 1, true},   // á
    {130, 'e', 1, true},   // é
    {161, 'i', 1, true},   // í, on a dotless i
    {162, 'o', 1, true},   // ó
    {148, 'o', 2, false},  // ö
    {147, 'o', 2, true},   // ô: drawn as ő
    {163, 'u', 1, true},   // ú
    {129, 'u', 2, false},  // ü
    {150, 'u', 2, true},   // û: drawn as ű
    {144, 'E', 1, true},   // É
    {153, 'O', 2, false},  // Ö
    {154, 'U', 2, false},  // Ü
    {132, 'a', 2, false},  // ä
    {133, 'a', 1, false},  // à
    {131, 'a', 1, false},  // â
    {136, 'e', 1, false},  // ê
    {137, 'e', 2, false},  // ë
    {138, 'e', 1, false},  // è
    {139, 'i', 2, false},  // ï
    {140, 'i', 1, false},  // î
    {141, 'i', 1, false},  // ì
    {142, 'A', 2, false},  // Ä
    {143, 'A', 1, false},  // Å
    {134, 'a', 1, false},  // å
    {149, 'o', 1, false},  // ò
    {151, 'u', 1, false},  // ù
    {152, 'y', 2, false},  // ÿ
    {164, 'n', 1, false},  // ñ
    {165, 'N', 1, false},  // Ñ
};

int SideBySideGroups(std::vector<Box> pieces) {
  std::sort(pieces.begin(), pieces.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
  int groups = 0, reach = INT_MIN;
  for (const Box& b : pieces) {
    if (b.left > reach) ++groups;
    reach = std::max(reach, b.right);
  }
  return groups;
}

TEST_P(StrokedFontTest, AccentedLettersCarryTheirAccentAboveTheLetter) {
  const StrokedFont& f = font();
  const int x_height = InkBox(f, 'x').top;
  for (const AccentCase& a : kAccents) {
    SCOPED_TRACE(testing::Message() << "code " << int{a.code} << " on '" << a.base << "'");
    const std::vector<Stroke> base = Strokes(f, static_cast<unsigned char>(a.base));
    std::vector<Stroke> body, accent;
    for (const Stroke& s : Strokes(f, a.code))
      (std::find(base.begin(), base.end(), s) != base.end() ? body : accent).push_back(s);
    ASSERT_FALSE(body.empty()) << "the base letter is missing";
    ASSERT_FALSE(accent.empty()) << "no accent";

    const bool capital = a.base >= 'A' && a.base <= 'Z';
    const Box letter = InkBox(body);
    // A lower-case body stops at the x-height: the dot of i must be gone.
    if (!capital) {
      EXPECT_LE(letter.top, x_height + kStrokeUnit / 2);
    }
    EXPECT_EQ(f.glyphs[a.code].advance, f.glyphs[static_cast<unsigned char>(a.base)].advance);

    std::vector<Box> pieces;
    for (const Stroke& s : accent) {
      pieces.push_back(InkBox({s}));
      EXPECT_GT(pieces.back().bottom, std::max(letter.top, capital ? ascent_line() : x_height))
          << "accent touches the letter";
    }
    const Box marks = InkBox(accent);
    // Over the letter, not beside it; lower-case accents stay under the
    // ascent line so that they do not run into the line above.
    EXPECT_LE(letter.left, (marks.left + marks.right) / 2);
    EXPECT_GE(letter.right, (marks.left + marks.right) / 2);
    if (!capital) {
      EXPECT_LE(marks.top, ascent_line() + kStrokeUnit / 2);
    }
    EXPECT_EQ(SideBySideGroups(pieces), a.groups);
    for (const Stroke& s : accent) {
      if (a.rising) {
        const auto [low, high] =
            std::minmax_element(s.begin(), s.end(), [](const Pt& p, const Pt& q) { return p.y < q.y; });
        EXPECT_GT(high->x, low->x) << "an acute rises to the right";
      }
    }
  }
}

TEST_P(StrokedFontTest, DoubleAcuteIsTwoStrokes) {
  // ô and û stand for ő and ű and must not look like ö, ü or a circumflex.
  const StrokedFont& f = font();
  for (auto [code, base] : {std::pair<unsigned char, char>{147, 'o'}, {150, 'u'}}) {
    const std::size_t base_strokes = Strokes(f, static_cast<unsigned char>(base)).size();
    EXPECT_EQ(Strokes(f, code).size(), base_strokes + 2) << int{code};
  }
}

TEST_P(StrokedFontTest, CedillaHangsBelowTheBaseline) {
  const StrokedFont& f = font();
  for (auto [code, base] : {std::pair<unsigned char, char>{135, 'c'}, {128, 'C'}}) {
    const Box letter = InkBox(f, static_cast<unsigned char>(base));
    const Box composed = InkBox(f, code);
    EXPECT_LT(composed.bottom, 0) << int{code};
    EXPECT_GE(composed.bottom, descent_line()) << int{code};
    EXPECT_EQ(composed.top, letter.top) << int{code};
  }
}

TEST_P(StrokedFontTest, BlockLooksFilled) {
  // ■ is a square of close horizontal strokes: no row gap wider than a
  // quarter of a font unit, one pixel at the largest size.
  const StrokedFont& f = font();
  const Box b = InkBox(f, 254);
  ASSERT_FALSE(b.empty());
  EXPECT_NEAR(b.right - b.left, b.top - b.bottom, kStrokeUnit / 2);
  EXPECT_GT(b.bottom, 0);
  EXPECT_LT(b.top, ascent_line());
  std::vector<int> rows;
  for (const Stroke& s : Strokes(f, 254))
    for (const Pt& p : s) rows.push_back(p.y);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i] - rows[i - 1], kStrokeUnit / 4);
}

INSTANTIATE_TEST_SUITE_P(Fonts, StrokedFontTest, ::testing::ValuesIn(kFonts), FontName);

TEST(StrokedFont, OnlyFontsOneTwoAndSevenAreStroked) {
  for (int n : {-1, 0, 3, 4, 5, 6, 8, 10}) EXPECT_EQ(FindStrokedFont(n), nullptr) << n;
}

}  // namespace
