// The catalogue built from the article texts: every title, page, line count,
// indicator, byline and coloured passage of the magazine's 41 articles.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "articles/article.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "screen/body_grid.h"

using namespace platform::literals;

namespace {

// Compares the compiled-in ArticleCatalogue with expectations kept in this test. Entries() gives
// each article's title, title position and line counts, BylineOf its signature, and ExpectedStyle
// the look of its other lines. The parameterised tests run once per entry and fetch the article
// through Catalogued, which turns the entry number into an array index. Checks on lines are
// skipped for an entry that has no lines at all, and a last test adds up the whole catalogue.
struct EntryShape {
  int number;
  std::string_view title;  // CP437
  int title_x;
  // One count for each page, so the vector's size is also the expected page count: {17, 19} means
  // two pages.
  std::vector<int> lines_per_page;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EntryShape. Failures then name the entry instead of dumping the struct's bytes.
void PrintTo(const EntryShape& entry, std::ostream* out) { *out << "entry " << entry.number; }

const std::vector<EntryShape>& Entries() {
  // Built on the first call, so the suite below can ask for it without depending on the order of
  // static initialisation.
  static const std::vector<EntryShape> entries = {
      {1, "Bevezetô"_cp437, 275, {17, 19}},
      {2, "Bevezetô 2"_cp437, 270, {20}},
      {3, "Greetings"_cp437, 272, {10, 9}},
      {4, "Contacts"_cp437, 277, {11}},
      {5, "Hogyan írj"_cp437, 270, {16, 20, 20, 2}},
      {6, "RIX Rendelése"_cp437, 253, {14}},
      {7, "Közvélemény kutatás"_cp437, 215, {15}},
      {8, "A szerkesztôség címe"_cp437, 215, {7}},
      {9, " Stábfotó "_cp437, 270, {4}},
      {10, "DD-bôl HD"_cp437, 270, {19, 10}},
      {11, "Hirdetések"_cp437, 270, {13}},
      {12, "Olvasd el!"_cp437, 270, {2}},
      {13, "Hogyan szerezz"_cp437, 245, {18, 15}},
      {14, "Winchi szopcsi"_cp437, 255, {20, 4}},
      {15, "GUS P`N`P"_cp437, 270, {15}},
      {16, "Matáv árak"_cp437, 265, {21, 24, 11}},
      {17, "Lemezekrôl"_cp437, 265, {22, 7}},
      {18, "Lamer posta"_cp437, 265, {22, 5}},
      {19, "PC-szopcsi"_cp437, 270, {18}},
      {20, "CD-szopcsi"_cp437, 270, {23}},
      {21, "Huncut jumperek"_cp437, 230, {6}},
      {22, "Foglalkoztatott a dolog"_cp437, 205, {13}},
      {23, "Cool BBS"_cp437, 270, {18, 4}},
      {24, "ALL-BBS"_cp437, 270, {17, 16, 8}},
      {25, "SCEneST `96"_cp437, 265, {10, 22, 17, 16, 17, 20, 20, 21, 21, 21, 22, 20, 15, 18,
                                      21, 20, 21, 18, 16, 20, 20, 21, 19, 17, 18, 17, 5}},
      {26, "  CACHE `96"_cp437, 250, {12, 11}},
      {27, "  EXE `95"_cp437, 265, {19, 17}},
      {28, "Lamerek"_cp437, 280, {21, 22, 20, 18, 8}},
      {29, " Humor "_cp437, 275, {14, 20, 18, 16, 22, 20}},
      {30, "Mit csinálj..."_cp437, 265, {17, 5}},
      {31, "A hónap mondása"_cp437, 225, {6}},
      {32, "PC-ABC \"rulez\""_cp437, 250, {5}},
      {33, "Egy kis szivás"_cp437, 255, {19}},
      {34, "Magyar Bazár"_cp437, 260, {4}},
      {35, "Lamer matektanár"_cp437, 230, {6}},
      {36, "Goldeneye"_cp437, 270, {20, 23, 21}},
      {37, "McFLY Show"_cp437, 265, {8}},
      {38, "Command & Conquer"_cp437, 215, {19, 18, 18, 18, 19, 18, 19, 18, 20, 18, 13}},
      {39, "  Toplista"_cp437, 265, {11}},
      {40, "Cheatek"_cp437, 280, {15, 13, 8}},
      {41, "Endsequence"_cp437, 265, {5}},
  };
  return entries;
}

struct Byline {
  // Counted from 1, like the page numbers in the tests, not like the index into pages.
  int page;
  int y;
  // Blanks in front of the handle. They are part of the line's text, which must equal these blanks
  // and the handle exactly.
  int spaces;
  std::string_view handle;
};

// The handles differ in capitals and spacing from entry to entry and are compared byte for byte,
// so they must not be made uniform. An entry without a case here must have no byline at all.
std::optional<Byline> BylineOf(int entry) {
  switch (entry) {
    case 1: return Byline{2, 380, 58, "Mr. WemB"};
    case 2: return Byline{1, 346, 50, "PULVO"};
    case 5: return Byline{4, 139, 58, "Mr.WemB"};
    case 10: return Byline{2, 178, 57, "Mr. WemB"};
    case 13: return Byline{2, 307, 59, "Mr. WemB"};
    case 14: return Byline{2, 152, 51, "Mr. WemB"};
    case 15: return Byline{1, 333, 56, "Mr. Wemb"};
    case 17: return Byline{2, 191, 58, "Mr. WemB"};
    case 18: return Byline{2, 152, 57, "Mr. Wemb"};
    case 19: return Byline{1, 333, 48, "PULVO"};
    case 20: return Byline{1, 385, 54, "PULVO"};
    case 21: return Byline{1, 178, 48, "PULVO"};
    case 22: return Byline{1, 268, 53, "PULVO"};
    case 23: return Byline{2, 152, 57, "Mr. WemB"};
    case 24: return Byline{3, 216, 59, "Mr.WemB"};
    case 28: return Byline{5, 203, 52, "Mr. WemB"};
    case 30: return Byline{2, 165, 43, "Mr. WemB & Dr. Pulvo"};
    case 31: return Byline{1, 178, 57, "Mr. WemB"};
    case 32: return Byline{1, 165, 51, "PULVO"};
    case 33: return Byline{1, 359, 54, "Mr.  WemB"};
    case 34: return Byline{1, 165, 51, "Mr. Wemb"};
    case 35: return Byline{1, 191, 58, "Mr. WemB"};
    case 36: return Byline{3, 372, 49, "Mr. WemB"};
    case 37: return Byline{1, 216, 60, "Mr. WemB"};
    case 38: return Byline{11, 281, 47, "MR.WemB"};
    case 40: return Byline{3, 216, 51, "Mr. WemB"};
    case 41: return Byline{1, 191, 50, "The RIX gang"};
    default: return std::nullopt;
  }
}

// Grid row 1..24 of a y, or 0 when the y is off the grid.
int GridRow(int y) {
  for (int row = 1; row <= kBodyRows; ++row)
    if (BodyRowY(row) == y) return row;
  return 0;
}

struct Style {
  int x = 10;
  int color = 15;
  int font = 0;
};

// The style a non-byline line must have: the ordinary body style, except
// for the few coloured or shifted passages.
Style ExpectedStyle(int entry, int page, int line_index, int y) {
  Style style;
  if (entry == 3 && page == 2 && y == 307) style.color = 14;
  // line_index counts from 0, so this covers the first two lines of the page.
  if (entry == 26 && page == 1 && line_index < 2) style.x = 0;
  if (entry == 38) {
    // The grey passage runs from the middle of page 7 to y 152 on page 9, and the green one from y
    // 191 on that page to the end of page 11. A line of page 9 between the two, at y 165 or 178,
    // would keep the ordinary 15.
    bool grey = (page == 7 && y >= 191) || page == 8 || (page == 9 && y <= 152);
    bool green = (page == 9 && y >= 191) || page == 10 || page == 11;
    if (grey) style.color = 7;
    if (green) style.color = 10;
  }
  return style;
}

const Article& Catalogued(int entry, Language language = Language::kHungarian) {
  return CatalogueIn(language)[static_cast<std::size_t>(entry - 1)];
}

// Zero means that the article has no text on any page, which the tests take as a reason to skip,
// not to fail.
int LineCount(const Article& article) {
  int n = 0;
  for (const ArticlePage& page : article.pages) n += static_cast<int>(page.lines.size());
  return n;
}

// Turns CP437 into UTF-8 for failure messages only; the comparisons themselves work on the CP437
// bytes.
std::string Shown(std::string_view cp437) { return platform::Cp437ToUtf8(cp437); }

constexpr Language kLanguages[] = {Language::kHungarian, Language::kEnglish};
std::string LanguageName(Language language) { return language == Language::kEnglish ? "English" : "Hungarian"; }

// Both catalogues hold every article in the same shape: the same pages, the
// same lines on each, the bylines and coloured passages in the same places.
struct EntryInLanguage {
  Language language;
  EntryShape shape;
};
void PrintTo(const EntryInLanguage& c, std::ostream* out) { PrintTo(c.shape, out); }

std::vector<EntryInLanguage> EntriesInBothLanguages() {
  std::vector<EntryInLanguage> cases;
  for (Language language : kLanguages)
    for (const EntryShape& shape : Entries()) cases.push_back({language, shape});
  return cases;
}

// The middle of the title box, where the titles stand.
constexpr int kTitleBoxMiddle = 320;

class CatalogueEntry : public ::testing::TestWithParam<EntryInLanguage> {
 protected:
  const EntryShape& want = GetParam().shape;
  const Article& article = Catalogued(want.number, GetParam().language);
};

TEST_P(CatalogueEntry, TitlePagesAndIndicators) {
  if (GetParam().language == Language::kHungarian) {
    EXPECT_EQ(article.title, want.title) << Shown(article.title);
    EXPECT_EQ(article.title_x, want.title_x);
  } else if (article.title == want.title) {
    EXPECT_EQ(article.title_x, want.title_x) << "a title that stays as it is stays where it is";
  } else {
    // An English title stands centred in the title box, as the Hungarian ones do.
    SetTextStyle(kTriplexFont, kHorizDir, 2);
    const int width = TextWidth(article.title);
    EXPECT_LE(width, 240) << "\"" << Shown(article.title) << "\" is wider than the title box";
    EXPECT_NEAR(article.title_x + width / 2, kTitleBoxMiddle, 1)
        << "\"" << Shown(article.title) << "\" is " << width << " pixels wide: set @titlex "
        << kTitleBoxMiddle - width / 2;
  }
  ASSERT_EQ(article.pages.size(), want.lines_per_page.size());
  for (std::size_t p = 0; p < article.pages.size(); ++p) {
    int expected_x = want.number == 25 && p + 1 >= 10 ? 305 : 307;
    EXPECT_EQ(article.pages[p].indicator_x, expected_x) << "page " << p + 1;
  }
}

TEST_P(CatalogueEntry, LinesOnEachPage) {
  if (LineCount(article) == 0) GTEST_SKIP() << "entry " << want.number << " has no words yet";
  ASSERT_EQ(article.pages.size(), want.lines_per_page.size());
  for (std::size_t p = 0; p < article.pages.size(); ++p)
    EXPECT_EQ(article.pages[p].lines.size(), static_cast<std::size_t>(want.lines_per_page[p])) << "page " << p + 1;
}

TEST_P(CatalogueEntry, BylineAndLineStyles) {
  if (LineCount(article) == 0) GTEST_SKIP() << "entry " << want.number << " has no words yet";
  std::optional<Byline> byline = BylineOf(want.number);
  int bylines_found = 0;
  for (std::size_t p = 0; p < article.pages.size(); ++p) {
    const int page = static_cast<int>(p) + 1;
    const auto& lines = article.pages[p].lines;
    int last_row = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const ArticleLine& line = lines[i];
      SCOPED_TRACE("page " + std::to_string(page) + " line " + std::to_string(i + 1) + " y " + std::to_string(line.y) +
                   ": \"" + Shown(line.text) + "\"");
      EXPECT_LE(line.text.size(), 78u);
      EXPECT_EQ(int{line.size}, 1);
      if (line.font == 7) {
        ++bylines_found;
        ASSERT_TRUE(byline) << "a byline where the article has none";
        EXPECT_EQ(page, byline->page);
        EXPECT_EQ(line.y, byline->y);
        EXPECT_EQ(int{line.color}, 14);
        EXPECT_EQ(line.text, std::string(static_cast<std::size_t>(byline->spaces), ' ') + std::string(byline->handle));
        if (want.number != 2 && want.number != 10) EXPECT_EQ(i + 1, lines.size()) << "the byline is not the last line";
        else EXPECT_LT(i + 1, lines.size()) << "ordinary lines follow this byline";
        continue;
      }
      Style style = ExpectedStyle(want.number, page, static_cast<int>(i), line.y);
      EXPECT_EQ(int{line.font}, style.font);
      EXPECT_EQ(int{line.color}, style.color);
      EXPECT_EQ(line.x, style.x);
      int row = GridRow(line.y);
      EXPECT_NE(row, 0) << "off the body grid";
      EXPECT_GT(row, last_row) << "rows must go down the page";
      last_row = row;
    }
  }
  EXPECT_EQ(bylines_found, byline ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Articles, CatalogueEntry, ::testing::ValuesIn(EntriesInBothLanguages()),
                         [](const ::testing::TestParamInfo<EntryInLanguage>& param) {
                           return LanguageName(param.param.language) + "Entry" +
                                  std::to_string(param.param.shape.number);
                         });

// A full line is justified by widening some of its gaps by one space; the
// widened ones are spread along the line, never all in its left half.
TEST(Catalogue, FullLinesSpreadTheirWidenedGapsAlongTheLine) {
  constexpr std::size_t kFullLine = 77;
  for (int n = 0; n < 2 * kArticleCount; ++n) {
    const Language language = kLanguages[n / kArticleCount];
    const int entry = n % kArticleCount + 1;
    const Article& article = Catalogued(entry, language);
    for (std::size_t p = 0; p < article.pages.size(); ++p) {
      for (const ArticleLine& line : article.pages[p].lines) {
        const std::string_view text = line.text;
        if (line.font != 0 || text.size() != kFullLine) continue;
        // Table rows and pictures of box-drawing characters are set by hand.
        if (std::any_of(text.begin(), text.end(), [](char c) {
              const auto code = static_cast<unsigned char>(c);
              return code >= 0xB0 && code <= 0xDF;
            }))
          continue;
        struct Gap {
          std::size_t column, width;
        };
        std::vector<Gap> gaps;
        for (std::size_t i = text.find_first_not_of(' '); i < text.size();) {
          if (text[i] != ' ') {
            ++i;
            continue;
          }
          const std::size_t start = i;
          while (i < text.size() && text[i] == ' ') ++i;
          gaps.push_back({start, i - start});
        }
        if (gaps.empty()) continue;
        const auto [narrow, wide] =
            std::minmax_element(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.width < b.width; });
        if (wide->width != narrow->width + 1) continue;  // even, or a list lined up by hand
        const bool all_left = std::all_of(gaps.begin(), gaps.end(), [&](const Gap& gap) {
          return gap.width == narrow->width || 2 * gap.column < kFullLine;
        });
        EXPECT_FALSE(all_left) << LanguageName(language) << " entry " << entry << " page " << p + 1 << ": \""
                               << Shown(text) << "\"";
      }
    }
  }
}

TEST(Catalogue, HoldsAllPagesAndLines) {
  for (Language language : kLanguages) {
    int pages = 0;
    int lines = 0;
    for (int entry = 1; entry <= kArticleCount; ++entry) {
      pages += static_cast<int>(Catalogued(entry, language).pages.size());
      lines += LineCount(Catalogued(entry, language));
    }
    EXPECT_EQ(pages, 108);
    EXPECT_EQ(lines, 1670);
  }
}

}  // namespace
