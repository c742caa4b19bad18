// Both catalogues, as the native program has them; they themselves are
// generated from the article texts.

#include "articles/article.h"

const Catalogue& CatalogueIn(Language language) {
  return language == Language::kEnglish ? EnglishArticleCatalogue : ArticleCatalogue;
}
