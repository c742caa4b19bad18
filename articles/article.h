#pragma once
// The articles: one family of paged text screens with one navigation.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/screen_report.h"

// One line of page text, drawn with one OutTextXY call: x, y, color, font,
// size and the text in CP437, leading spaces included. The same type is what
// a screen reports of its lines, so a page is reported as it is stored.
using ArticleLine = platform::TextLine;

struct ArticlePage {
  std::int16_t indicator_x;
  std::span<const ArticleLine> lines;
};

struct Article {
  std::string_view title;  // CP437, leading and trailing spaces included
  std::int16_t title_x;
  std::span<const ArticlePage> pages;
};

inline constexpr int kArticleCount = 41;

// Entry k of the contents screen is ArticleCatalogue[k - 1]. Built from the
// texts in articles/texts at build time.
extern const std::array<Article, kArticleCount> ArticleCatalogue;

// Shows the article from its page 1 and returns when the reader leaves it.
void ShowArticle(const Article& article);
