// A program of one language, as the web edition is built: its one catalogue
// (RIX4_ONE_CATALOGUE) stands for both, so that the other language's words
// are neither linked nor fetched. The page loads the program of the language
// it shows and sets RIX4_LANG to match.

#include "articles/article.h"

const Catalogue& CatalogueIn(Language) { return RIX4_ONE_CATALOGUE; }
