// One article: its pages and their navigation.

#include <array>
#include <charconv>

#include "articles/article.h"
#include "platform/graphics.h"
#include "platform/screen_report.h"
#include "screen/mouse.h"
#include "screen/page_frame.h"

namespace {

// The article's entry on the contents screen, 1..41, in either catalogue; 0
// for one outside both.
int EntryOf(const Article& article) {
  for (const Catalogue* catalogue : {&CatalogueIn(Language::kHungarian), &CatalogueIn(Language::kEnglish)})
    for (std::size_t i = 0; i < catalogue->size(); ++i)
      if (&(*catalogue)[i] == &article) return static_cast<int>(i) + 1;
  return 0;
}

void DrawPage(const Article& article, int k) {
  const ArticlePage& page = article.pages[static_cast<std::size_t>(k - 1)];
  const int n = static_cast<int>(article.pages.size());
  DrawPageFrame();

  DrawPageTitle(article.title_x, article.title);

  // "k/n", computed, never stored.
  std::array<char, 16> indicator{};
  char* end = std::to_chars(indicator.data(), indicator.data() + 6, k).ptr;
  *end++ = '/';
  end = std::to_chars(end, indicator.data() + indicator.size(), n).ptr;
  DrawPageIndicator(page.indicator_x,
                    std::string_view(indicator.data(), static_cast<std::size_t>(end - indicator.data())));

  DrawTextLines(page.lines);

  // The arrows that act on this page, then the house.
  std::array<platform::ReportedArea, 3> areas;
  std::size_t live = 0;
  if (k > 1) areas[live++] = AreaOf(platform::AreaAction::kPreviousPage, kPreviousPageButton);
  if (k < n) areas[live++] = AreaOf(platform::AreaAction::kNextPage, kNextPageButton);
  areas[live++] = AreaOf(platform::AreaAction::kHome, kHomeButton);
  ReportScreen({.kind = platform::ScreenKind::kArticlePage,
                .title = article.title,
                .entry = EntryOf(article),
                .page = k,
                .pages = n,
                .areas = std::span(areas.data(), live),
                .lines = page.lines});
  MouseShow();
}

}  // namespace

void ShowArticle(const Article& article) {
  const int n = static_cast<int>(article.pages.size());
  int k = 1;
  for (;;) {
    DrawPage(article, k);
    for (;;) {
      MouseRead();
      if (k > 1 && Clicked(kPreviousPageButton)) {
        --k;
        break;
      }
      if (k < n && Clicked(kNextPageButton)) {
        ++k;
        break;
      }
      if (Clicked(kHomeButton)) return;
      if (RightButtonDown()) return;
    }
  }
}
