// The two catalogues themselves are generated from the article texts.

#include "articles/article.h"

const Catalogue& CatalogueIn(Language language) {
  return language == Language::kEnglish ? EnglishArticleCatalogue : ArticleCatalogue;
}
