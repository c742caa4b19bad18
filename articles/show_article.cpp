// One article: its pages and their navigation.

#include <array>
#include <charconv>

#include "articles/article.h"
#include "platform/graphics.h"
#include "screen/mouse.h"
#include "screen/page_frame.h"

namespace {

void DrawPage(const Article& article, int k) {
  const ArticlePage& page = article.pages[static_cast<std::size_t>(k - 1)];
  DrawPageFrame();

  DrawPageTitle(article.title_x, article.title);

  // "k/n", computed, never stored.
  std::array<char, 16> indicator{};
  char* end = std::to_chars(indicator.data(), indicator.data() + 6, k).ptr;
  *end++ = '/';
  end = std::to_chars(end, indicator.data() + indicator.size(), static_cast<int>(article.pages.size())).ptr;
  DrawPageIndicator(page.indicator_x,
                    std::string_view(indicator.data(), static_cast<std::size_t>(end - indicator.data())));

  for (const ArticleLine& line : page.lines) {
    SetTextStyle(line.font, kHorizDir, line.size);
    SetColor(line.color);
    OutTextXY(line.x, line.y, line.text);
  }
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
