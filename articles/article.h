#pragma once
// The articles: one family of paged text screens with one navigation.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/language.h"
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

using Catalogue = std::array<Article, kArticleCount>;

// Entry k of the contents screen is ArticleCatalogue[k - 1], in Hungarian;
// EnglishArticleCatalogue holds the same articles in English, page for page.
// Built from the texts in articles/texts and articles/texts/en at build time.
extern const Catalogue ArticleCatalogue;
extern const Catalogue EnglishArticleCatalogue;

// The catalogue of a language; the contents screen opens the one of the
// language in force.
const Catalogue& CatalogueIn(Language language);

// Shows the article from its page 1 and returns when the reader leaves it.
void ShowArticle(const Article& article);
