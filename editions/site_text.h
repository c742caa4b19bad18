#pragma once
// The magazine's words as UTF-8 for the archive site: the article pages as
// rows of text, and the contents screen as groups of entries.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "articles/article.h"
#include "platform/cp437.h"

// CP437 screen text as UTF-8, with the double-acute letters back, as the web
// edition's text view shows it too.
using platform::ScreenTextToUtf8;

// One row of a page's text, trailing spaces dropped; an empty row is a row
// of the body grid that nothing is drawn on.
struct TextRow {
  std::string text;  // UTF-8
  std::uint8_t color = 15;
  std::uint8_t font = 0;
};

// The page's lines from top to bottom, with an empty row for every empty row
// of the body grid above and between them, so that the text keeps the
// page's line breaks. Nothing follows the last line.
std::vector<TextRow> PageText(const ArticlePage& page);

// The contents screen as a reader reads it, in UTF-8: two columns of groups,
// each a heading over its entries.
struct SiteContentsEntry {
  int number = 0;      // 1..41, the catalogue entry it opens
  std::string label;   // as the row shows it
  std::string author;  // the author tag after the '/'
};
struct SiteContentsGroup {
  std::string heading;
  std::vector<SiteContentsEntry> entries;
};
struct SiteContents {
  std::array<std::vector<SiteContentsGroup>, 2> columns;  // left, right
};

SiteContents ReadContents(Language language);
