// A page's text on the archive site: the words in the page's line breaks,
// whatever order the lines are stored in and wherever they stand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editions/site_text.h"
#include "platform/cp437.h"

using namespace platform::literals;

namespace {

ArticleLine At(int y, std::string_view text, std::uint8_t colour = 15, std::uint8_t font = 0) {
  return {10, static_cast<std::int16_t>(y), colour, font, 1, text};
}

std::string Shown(std::span<const ArticleLine> lines) {
  const ArticlePage page{307, lines};
  std::string text;
  for (const TextRow& row : PageText(page)) text += row.text + "\n";
  return text;
}

struct Case {
  const char* what;
  std::vector<ArticleLine> lines;
  std::string text;
};

std::string EmptyRows(int n) { return std::string(static_cast<std::size_t>(n), '\n'); }

TEST(SitePageText, KeepsTheLineBreaksOfThePage) {
  const Case cases[] = {
      {"an empty row between paragraphs", {At(87, "a"), At(113, "c")}, "a\n\nc\n"},
      {"an empty first row", {At(100, "b")}, "\nb\n"},
      {"rows 9 and 10 are neighbours, 12 pixels apart",
       {At(191, "nine"), At(203, "ten")},
       EmptyRows(8) + "nine\nten\n"},
      {"the whole grid, top to bottom", {At(87, "top"), At(385, "bottom")}, "top\n" + EmptyRows(22) + "bottom\n"},
      {"a line off the grid, stored last, stands where it is drawn",
       {At(359, "x"), At(385, "last"), At(380, "off")},
       EmptyRows(21) + "x\n\noff\nlast\n"},
      {"two lines on one row keep their order", {At(87, "first"), At(87, "second")}, "first\nsecond\n"},
      {"trailing spaces go, and so do blank lines at the end", {At(87, "word   "), At(100, "    ")}, "word\n"},
      {"nothing drawn, no text", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.lines), c.text) << c.what;
}

TEST(SitePageText, GivesBackTheDoubleAcuteLettersAndKeepsTheStyle) {
  const std::vector<ArticleLine> lines = {
      At(87, "Bevezetô: tûz és víz, ÖRÖM"_cp437),
      At(100, "\xC9\xCD\xBB"),  // box drawing
      At(113, "  Mr. WemB", 14, 7),
  };
  const std::vector<TextRow> rows = PageText({307, lines});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].text, "Bevezető: tűz és víz, ÖRÖM");
  EXPECT_EQ(rows[1].text, "╔═╗");
  EXPECT_EQ(rows[2].text, "  Mr. WemB");
  EXPECT_EQ(rows[2].color, 14);
  EXPECT_EQ(rows[2].font, 7);
}

TEST(SiteContents, ReadsLabelsAndAuthorsAsTheScreenShowsThem) {
  const SiteContents contents = ReadContents(Language::kHungarian);
  const SiteContentsEntry& quotes = contents.columns[1][1].entries[4];
  EXPECT_EQ(quotes.number, 32);
  EXPECT_EQ(quotes.label, "PC-ABC \"rulez\"");
  EXPECT_EQ(quotes.author, "PULVO");
  const SiteContentsEntry& accents = contents.columns[0][1].entries[7];
  EXPECT_EQ(accents.label, "Lemezek minőségéről");
  EXPECT_EQ(accents.author, "MR.WEMB");
  EXPECT_EQ(contents.columns[1][1].entries[3].label, "A hónap mondása");

  const SiteContents english = ReadContents(Language::kEnglish);
  EXPECT_EQ(english.columns[0][1].heading, "Serious stuff");
  EXPECT_EQ(english.columns[0][1].entries[6].label, "Matáv rates");
  EXPECT_EQ(english.columns[0][1].entries[6].number, 16);
  EXPECT_EQ(english.columns[0][1].entries[6].author, "MR.WEMB");
}

}  // namespace
