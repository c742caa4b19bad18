#include "editions/site_text.h"

#include <algorithm>

#include "app/shell.h"
#include "platform/cp437.h"
#include "screen/body_grid.h"

namespace {

std::string RightTrimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::vector<TextRow> PageText(const ArticlePage& page) {
  std::vector<const ArticleLine*> lines;
  for (const ArticleLine& line : page.lines) lines.push_back(&line);
  std::stable_sort(lines.begin(), lines.end(), [](const ArticleLine* a, const ArticleLine* b) { return a->y < b->y; });

  std::vector<TextRow> rows;
  int above = BodyRowY(1) - 1;  // the y the last row taken ends at
  for (const ArticleLine* line : lines) {
    for (int r = 1; r <= kBodyRows; ++r)
      if (BodyRowY(r) > above && BodyRowY(r) < line->y) rows.emplace_back();
    rows.push_back({RightTrimmed(ScreenTextToUtf8(line->text)), line->color, line->font});
    above = std::max<int>(above, line->y);
  }
  while (!rows.empty() && rows.back().text.empty()) rows.pop_back();
  return rows;
}

SiteContents ReadContents(Language language) {
  SiteContents contents;
  int number = 0;
  for (int column = 0; column < 2; ++column) {
    for (const ContentsGroup& group : ContentsColumns()[static_cast<std::size_t>(column)]) {
      SiteContentsGroup& read = contents.columns[static_cast<std::size_t>(column)].emplace_back();
      read.heading = ScreenTextToUtf8(group.heading.In(language));
      for (const ContentsEntry& entry : group.entries)
        read.entries.push_back({++number, ScreenTextToUtf8(entry.title.In(language)), ScreenTextToUtf8(entry.author)});
    }
  }
  return contents;
}
