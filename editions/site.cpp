#include "editions/site.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/shell.h"
#include "articles/article.h"
#include "editions/site_audio.h"
#include "editions/site_files.h"
#include "editions/site_text.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/sdl/module_files.h"
#include "testing/frame_png.h"
#include "testing/headless.h"

namespace fs = std::filesystem;

namespace {

// Room for tunes of four minutes each within the site's few megabytes, and
// still clean for music of synthesized instruments.
constexpr int kTuneBitrate = 56000;
constexpr int kBestCompression = 9;
constexpr int kTextColumns = 77;

// The site's colours are the screen's, from its palette: links in the
// contents' light cyan, headings in its yellow, quiet words grey, and every
// colour an article line is drawn in. The page around them is darker than
// black, so that the pictures stand out.
constexpr int kLinkColour = 11;
constexpr int kHeadingColour = 14;
constexpr int kQuietColour = 7;
constexpr int kPageColour = 15;
constexpr int kThemeColour = 4;  // the title's red ellipse, for the browser's own bars

constexpr std::string_view kIssue = "RIX #4";

// The site's own words, in the language of the text they go with.
struct SiteWords {
  std::string_view issue_line;  // what the issue is
  std::string_view in_order;    // the text editions' opening line
  std::string_view markdown_opening;
  std::string_view contents, first_page, previous_page, next_page, paging;
  std::string_view pages, one_page;          // "oldal", "pages", after a count
  std::string_view page_before, page_after;  // around "1/2": "1/2. oldal", "page 1/2"
  std::string_view text_file, markdown_file;
  std::string_view next_article;  // before the next article's title
  std::string_view live;          // the link to the same place in the live edition

  std::string Pages(int count) const {
    return std::to_string(count) + " " + std::string(count == 1 ? one_page : pages);
  }
  std::string PageOf(const std::string& indicator) const {
    return std::string(page_before) + indicator + std::string(page_after);
  }
};

constexpr Bilingual<SiteWords> kWords = {
    {"magyar PC-s lemezújság, 1996–97", "A 41 cikk a tartalomjegyzék sorrendjében.",
     "magyar PC-s lemezújság, 1996–97. A 41 cikk a tartalomjegyzék sorrendjében.", "Tartalomjegyzék", "Első oldal",
     "Előző oldal", "Következő oldal", "Lapozás", "oldal", "oldal", "", ". oldal", "rix4.txt", "rix4.md",
     "Következő cikk: ", "Élőben"},
    {"a Hungarian PC disk magazine, 1996–97, in English", "The 41 articles in the order of the contents.",
     "A Hungarian PC disk magazine of 1996–97, in English. The 41 articles in the order of the contents.", "Contents",
     "First page", "Previous page", "Next page", "Pages", "pages", "page", "page ", "", "rix4-en.txt", "rix4-en.md",
     "Next article: ", "Live, in English"},
};
constexpr std::string_view kIssueLine = kWords.hungarian.issue_line;
// Where the English text stands on a page, and the English contents on the index.
constexpr std::string_view kEnglishAnchor = "en";

class SiteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- escaping and laying out text -------------------------------------------

std::string Html(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Json(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else out += c;
  }
  return out + "\"";
}

// Markdown takes these as markup; a backslash makes each a plain character.
std::string MarkdownInline(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool entity =
        c == '&' && i + 1 < s.size() && (std::isalnum(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '#');
    if (std::string_view("\\`*_[]<>~|").find(c) != std::string_view::npos || entity) out += '\\';
    out += c;
  }
  return out;
}

std::string PaddedTo(std::string line, char fill) {
  const std::size_t used = platform::CountCodePoints(line);
  if (used < kTextColumns) line.append(kTextColumns - used, fill);
  return line;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t lead = 0;
  while (lead < s.size() && s[lead] == ' ') ++lead;
  return s.substr(lead);
}

std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string PageName(int entry, int page) { return "article-" + TwoDigits(entry) + "-" + TwoDigits(page); }

std::string Minutes(double seconds) {
  const int s = static_cast<int>(seconds + 0.5);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

std::string Kilobytes(std::uintmax_t bytes) { return std::to_string((bytes + 512) / 1024) + " KB"; }

// ---- the issue as the site sees it ------------------------------------------

// An entry's words in one language.
struct EntryText {
  const Article* article = nullptr;
  const SiteContentsEntry* contents = nullptr;
  std::string group;
  std::string title;  // trimmed, UTF-8
  std::vector<std::vector<TextRow>> pages;
};

// Both languages have the same pages; the catalogue test holds them to it.
struct Entry {
  int number = 0;
  int column = 0;
  Bilingual<EntryText> text;

  int PageCount() const { return static_cast<int>(text.hungarian.pages.size()); }
};

struct Tune {
  std::string module;  // file name in music/
  std::string audio;   // file name in music/
  EncodedTune encoded;
  std::uintmax_t module_bytes = 0;
};

struct Issue {
  Bilingual<SiteContents> contents;
  std::vector<Entry> entries;  // in contents order, entry k at [k - 1]
  std::vector<Tune> tunes;
};

constexpr Language kLanguages[] = {Language::kHungarian, Language::kEnglish};

EntryText& TextIn(Entry& e, Language language) {
  return language == Language::kEnglish ? e.text.english : e.text.hungarian;
}

Issue ReadIssue() {
  Issue issue;
  issue.contents = {ReadContents(Language::kHungarian), ReadContents(Language::kEnglish)};
  issue.entries.resize(kArticleCount);
  for (Language language : kLanguages) {
    for (int column = 0; column < 2; ++column) {
      for (const SiteContentsGroup& group : issue.contents.In(language).columns[static_cast<std::size_t>(column)]) {
        for (const SiteContentsEntry& c : group.entries) {
          Entry& e = issue.entries[static_cast<std::size_t>(c.number - 1)];
          e.number = c.number;
          e.column = column;
          EntryText& text = TextIn(e, language);
          text.article = &CatalogueIn(language)[static_cast<std::size_t>(c.number - 1)];
          text.contents = &c;
          text.group = group.heading;
          text.title = Trimmed(ScreenTextToUtf8(text.article->title));
          for (const ArticlePage& page : text.article->pages) text.pages.push_back(PageText(page));
        }
      }
    }
  }
  return issue;
}

// ---- pictures -----------------------------------------------------------------

// Runs the magazine through every screen, as rix4-pages does, and keeps the
// pictures the site shows. The first failure ends the writing.
void WritePictures(SiteFiles& files) {
  const Tour tour = MakeTour();
  platform::TestMachine machine;
  machine.script = tour.steps;
  std::string failure;
  machine.on_show = [&](const Frame& frame, bool) {
    const std::string& name = tour.names[machine.next_step];
    if (!failure.empty() || name.empty() || !(name == "title" || name == "contents" || name.starts_with("article-")))
      return;
    const std::optional<std::string> png = EncodeFramePng(frame, kBestCompression, &failure);
    try {
      if (png) files.Write("img/" + name + ".png", *png);
    } catch (const SiteFileError& e) {
      failure = e.what();
    }
  };
  const HeadlessRun run = RunHeadless(machine);
  if (!failure.empty()) throw SiteError(failure);
  if (!run.exit_code || *run.exit_code != 0) throw SiteError("the magazine did not end normally");
}

// ---- tunes --------------------------------------------------------------------

// A tune as the magazine finds it: where it looks and by its rules (the
// current directory first, then its data folder), under the name it plays.
struct ModuleFile {
  std::string name;  // as the site names it: rix4_1.s3m
  std::vector<std::uint8_t> bytes;
};

std::string Folders(const std::vector<std::string>& folders) {
  std::string where;
  for (const std::string& folder : folders)
    where += (where.empty() ? "" : ", ") + (folder == "." ? std::string("the current directory") : folder);
  return where;
}

ModuleFile ReadModule(std::string_view stored_name) {
  ModuleFile module{platform::DosFileName(stored_name).value_or(std::string(stored_name)), {}};
  const std::vector<std::string> folders = platform::ModuleFolders();
  int fd = -1;
  std::string path;
  if (const platform::KitError code = platform::OpenModuleFile(stored_name, folders, fd, path)) {
    if (code == platform::kit_error::kFileDoesNotExist)
      throw SiteError(module.name + " not found in " + Folders(folders) + ", where the magazine looks for it");
    throw SiteError("cannot open " + module.name + " in " + Folders(folders));
  }
  std::uint8_t chunk[16384];
  ssize_t n = 0;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0) module.bytes.insert(module.bytes.end(), chunk, chunk + n);
  ::close(fd);
  if (n < 0) throw SiteError("cannot read " + path);
  return module;
}

std::vector<Tune> WriteTunes(const std::vector<ModuleFile>& modules, SiteFiles& files) {
  std::vector<Tune> tunes;
  for (const ModuleFile& module : modules) {
    Tune tune;
    tune.module = module.name;
    tune.audio = fs::path(module.name).replace_extension(".opus").string();
    tune.module_bytes = module.bytes.size();
    std::string error;
    auto encoded = EncodeTune(module.bytes, module.name, kTuneBitrate, &error);
    if (!encoded) throw SiteError(error);
    tune.encoded = std::move(*encoded);
    files.Write("music/" + tune.module, std::string(module.bytes.begin(), module.bytes.end()));
    files.Write("music/" + tune.audio, tune.encoded.ogg);
    tunes.push_back(std::move(tune));
  }
  return tunes;
}

// ---- HTML ---------------------------------------------------------------------

std::string Css(int colour) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(platform::kPalette[static_cast<std::size_t>(colour)]));
  return buf;
}

std::string Head(const SiteOptions& options, std::string_view title, std::string_view description,
                 std::string_view extra = {}) {
  std::ostringstream h;
  h << "<!DOCTYPE html>\n<html lang=\"hu\">\n<head>\n<meta charset=\"utf-8\">\n"
    << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    << "<title>" << Html(title) << "</title>\n"
    << "<meta name=\"description\" content=\"" << Html(description) << "\">\n"
    << "<link rel=\"stylesheet\" href=\"rix4.css\">\n";
  if (options.with_live) {
    // The folder's icon; the script names its web app manifest and lets a
    // browser keep the folder for reading offline, where the pages are
    // served (from the disk a browser refuses to read a manifest). The
    // pages need none of it.
    h << "<link rel=\"icon\" href=\"" << joined::kIcon << "\" sizes=\"16x16 32x32 48x48\">\n"
      << "<link rel=\"apple-touch-icon\" href=\"" << joined::kTouchIcon << "\">\n"
      << "<meta name=\"theme-color\" content=\"" << Css(kThemeColour) << "\">\n"
      << "<script src=\"" << joined::kOfflineScript << "\" defer></script>\n";
  }
  h << extra << "</head>\n";
  return h.str();
}

// The first words of a page, for its description.
std::string Opening(const std::vector<TextRow>& rows) {
  std::string words;
  for (const TextRow& row : rows) {
    std::istringstream in(row.text);
    std::string word;
    while (in >> word) {
      if (platform::CountCodePoints(words) + platform::CountCodePoints(word) > 140) return words + " …";
      if (!words.empty()) words += ' ';
      words += word;
    }
  }
  return words;
}

std::string RowHtml(const TextRow& row) {
  std::string text = Html(row.text);
  if (text.empty()) return text;
  std::string classes;
  if (row.font == 7) classes = "script";
  if (row.color != kPageColour) classes += (classes.empty() ? "c" : " c") + std::to_string(row.color);
  return classes.empty() ? text : "<span class=\"" + classes + "\">" + text + "</span>";
}

// How a row reads where the screen is too narrow for 77 columns and the
// words wrap: the rows of a paragraph flow into one another; a table, or a
// list set out in columns with leader dots, keeps its lines and scrolls.
enum class RowKind { kGap, kProse, kLaidOut, kByline };

bool HasBoxDrawing(std::string_view utf8) {
  // U+2500..U+259F (box drawing, block elements) are E2 94 80 .. E2 96 9F.
  for (std::size_t i = 0; i + 1 < utf8.size(); ++i)
    if (static_cast<unsigned char>(utf8[i]) == 0xE2 && static_cast<unsigned char>(utf8[i + 1]) >= 0x94 &&
        static_cast<unsigned char>(utf8[i + 1]) <= 0x96)
      return true;
  return false;
}

// "god .......... halhatatlanság": dots between spaces lead to a column.
bool HasLeaderDots(std::string_view text) {
  for (std::size_t at = text.find(" .."); at != std::string_view::npos; at = text.find(" ..", at + 1)) {
    std::size_t end = at + 1;
    while (end < text.size() && text[end] == '.') ++end;
    if (end < text.size() && text[end] == ' ') return true;
  }
  return false;
}

RowKind KindOf(const TextRow& row) {
  if (row.text.empty()) return RowKind::kGap;
  if (row.font != 0) return RowKind::kByline;
  if (HasBoxDrawing(row.text) || HasLeaderDots(row.text)) return RowKind::kLaidOut;
  return RowKind::kProse;
}

// The page's rows, one a line as on the screen. Spans mark what the narrow
// layout needs: each paragraph, each laid-out block, a centred heading, and
// a short row inside a paragraph, which ends its line there too.
std::string RowsHtml(const std::vector<TextRow>& rows) {
  std::string out;
  std::size_t i = 0;
  while (i < rows.size()) {
    const RowKind kind = KindOf(rows[i]);
    std::size_t end = i + 1;
    if (kind == RowKind::kProse || kind == RowKind::kLaidOut)
      while (end < rows.size() && KindOf(rows[end]) == kind) ++end;
    if (i > 0) out += '\n';
    if (kind == RowKind::kGap || kind == RowKind::kByline) {
      out += RowHtml(rows[i]);
      i = end;
      continue;
    }
    const bool heading = kind == RowKind::kProse && end == i + 1 && rows[i].text.starts_with("        ");
    // A laid-out block may scroll sideways on a narrow screen, so the
    // keyboard can reach it too.
    out += heading                   ? "<span class=\"heading\">"
           : kind == RowKind::kProse ? "<span class=\"para\">"
                                     : "<span class=\"laid\" tabindex=\"0\">";
    for (std::size_t k = i; k < end; ++k) {
      if (k > i) out += '\n';
      const bool short_row = platform::CountCodePoints(rows[k].text) < kTextColumns;
      if (kind == RowKind::kProse && !heading && short_row && k + 1 < end)
        out += "<span class=\"end\">" + RowHtml(rows[k]) + "</span>";
      else out += RowHtml(rows[k]);
    }
    out += "</span>";
    i = end;
  }
  return out;
}

// Who wrote the page, and which page it is, in one language.
std::string PageMetaHtml(const Entry& e, int page, Language language) {
  const std::string indicator = std::to_string(page) + "/" + std::to_string(e.PageCount());
  return "<p class=\"meta\">" + Html(e.text.In(language).contents->author) + " · " +
         kWords.In(language).PageOf(indicator) + "</p>\n";
}

// A page's words in one language, with the page's line breaks.
std::string PageTextHtml(const Entry& e, int page, Language language) {
  const auto& rows = e.text.In(language).pages[static_cast<std::size_t>(page - 1)];
  // The HTML parser drops a newline right after <pre>; this one keeps an
  // empty first row.
  return "<pre class=\"page\">\n" + RowsHtml(rows) + "</pre>\n";
}

// The anchor of a language's text on a page: "", "#en".
std::string AnchorOf(Language language) {
  return language == Language::kEnglish ? "#" + std::string(kEnglishAnchor) : "";
}

// The same place in the live edition, in the same language: "25-12",
// "contents".
std::string LiveLink(std::string_view place, Language language) {
  const std::string lang = language == Language::kEnglish ? "?lang=en" : "";
  return "<a class=\"live\" href=\"" + std::string(joined::kLivePage) + lang + "#" + std::string(place) + "\">" +
         std::string(kWords.In(language).live) + "</a>\n";
}

// After an article's last page comes the first page of the next one; none
// after the last article.
std::string NextArticleLink(const Issue& issue, const Entry& e, int page, Language language) {
  if (page != e.PageCount() || e.number >= kArticleCount) return {};
  const Entry& next = issue.entries[static_cast<std::size_t>(e.number)];
  return "<a class=\"next-article\" href=\"" + PageName(next.number, 1) + ".html" + AnchorOf(language) + "\">" +
         std::string(kWords.In(language).next_article) + Html(next.text.In(language).title) + "</a>";
}

// The bar of links to the contents and the article's pages, the next
// article and the page live; the English one leads to the English of each.
std::string PagingHtml(const Issue& issue, const SiteOptions& options, const Entry& e, int page, Language language) {
  const SiteWords& w = kWords.In(language);
  const bool english = language == Language::kEnglish;
  const std::string anchor = AnchorOf(language);
  // rel="prev" and rel="next" mark the page's own neighbours once, on the first bar.
  auto rel = [&](std::string_view name) { return english ? std::string() : " rel=\"" + std::string(name) + "\""; };
  std::ostringstream h;
  h << "<nav class=\"bar\" aria-label=\"" << w.paging << "\">\n"
    << "<a href=\"index.html" << anchor << "\">" << w.contents << "</a>\n"
    << "<a href=\"" << PageName(e.number, 1) << ".html" << anchor << "\">" << w.first_page << "</a>\n";
  if (page > 1)
    h << "<a href=\"" << PageName(e.number, page - 1) << ".html" << anchor << "\"" << rel("prev") << ">"
      << w.previous_page << "</a>\n";
  h << "<span class=\"indicator\">" << page << "/" << e.PageCount() << "</span>\n";
  if (page < e.PageCount())
    h << "<a href=\"" << PageName(e.number, page + 1) << ".html" << anchor << "\"" << rel("next") << ">" << w.next_page
      << "</a>\n";
  if (const std::string next = NextArticleLink(issue, e, page, language); !next.empty()) h << next << "\n";
  if (options.with_live) h << LiveLink(std::to_string(e.number) + "-" + std::to_string(page), language);
  h << "</nav>\n";
  return h.str();
}

std::string ArticlePageHtml(const Issue& issue, const SiteOptions& options, const Entry& e, int page) {
  const EntryText& hu = e.text.hungarian;
  const EntryText& en = e.text.english;
  const int n = e.PageCount();
  const std::string indicator = std::to_string(page) + "/" + std::to_string(n);
  const std::string name = PageName(e.number, page);
  std::string description = std::string(kIssue) + ", " + std::string(kIssueLine) + ". " + hu.title + " (" +
                            hu.contents->author + "), " + indicator + ". oldal";
  const std::string opening = Opening(hu.pages[static_cast<std::size_t>(page - 1)]);
  if (!opening.empty()) description += ": " + opening;
  std::string links;
  if (page > 1) links += "<link rel=\"prev\" href=\"" + PageName(e.number, page - 1) + ".html\">\n";
  if (page < n) links += "<link rel=\"next\" href=\"" + PageName(e.number, page + 1) + ".html\">\n";
  // Where the Hungarian text ends, its next article once more.
  const std::string next = NextArticleLink(issue, e, page, Language::kHungarian);

  std::ostringstream h;
  h << Head(options, hu.title + " – " + indicator, description, links) << "<body>\n"
    << PagingHtml(issue, options, e, page, Language::kHungarian) << "<main>\n"
    << "<h1>" << Html(hu.title) << "</h1>\n"
    << PageMetaHtml(e, page, Language::kHungarian) << "<p class=\"other\" lang=\"en\"><a href=\"#" << kEnglishAnchor
    << "\">In English: " << Html(en.title) << "</a></p>\n"
    << "<img class=\"screen\" src=\"img/" << name << ".png\" width=\"640\" height=\"480\" alt=\"„" << Html(hu.title)
    << "”, " << indicator << ". oldal, ahogy a lemezújság mutatja. Az oldal szövege a kép alatt olvasható.\">\n"
    << PageTextHtml(e, page, Language::kHungarian);
  if (!next.empty()) h << "<p class=\"after\">" << next << "</p>\n";
  h << "<section class=\"english\" id=\"" << kEnglishAnchor << "\" lang=\"en\">\n"
    << "<h2>" << Html(en.title) << "</h2>\n"
    << PageMetaHtml(e, page, Language::kEnglish) << PageTextHtml(e, page, Language::kEnglish)
    << PagingHtml(issue, options, e, page, Language::kEnglish) << "</section>\n"
    << "</main>\n</body>\n</html>\n";
  return h.str();
}

// The contents of one language in the columns and groups of the screen;
// the English entries lead to the English text of their first page.
std::string ContentsHtml(const Issue& issue, Language language) {
  const SiteWords& w = kWords.In(language);
  const std::string anchor = AnchorOf(language);
  std::ostringstream h;
  h << "<div class=\"contents\">\n";
  for (const auto& column : issue.contents.In(language).columns) {
    h << "<div class=\"column\">\n";
    for (const SiteContentsGroup& group : column) {
      h << "<section>\n<h3>" << Html(group.heading) << "</h3>\n<ul>\n";
      for (const SiteContentsEntry& c : group.entries) {
        const Entry& e = issue.entries[static_cast<std::size_t>(c.number - 1)];
        h << "<li><a href=\"" << PageName(c.number, 1) << ".html" << anchor << "\">" << Html(c.label)
          << "</a> <span class=\"author\">" << Html(c.author) << "</span> · <span class=\"pages\">"
          << w.Pages(e.PageCount()) << "</span></li>\n";
      }
      h << "</ul>\n</section>\n";
    }
    h << "</div>\n";
  }
  h << "</div>\n";
  return h.str();
}

std::string IndexHtml(const Issue& issue, const SiteOptions& options) {
  std::ostringstream h;
  h << Head(options, std::string(kIssue) + " – Tartalomjegyzék",
            "A RIX #4, egy 1996–97-es magyar PC-s lemezújság teljes száma: 41 cikk minden oldala pontos "
            "képként és kereshető szövegként, angol fordításával és a két zenéjével együtt.")
    << "<body>\n<header>\n<h1>" << kIssue << "</h1>\n<p>" << Html(kIssueLine) << "</p>\n"
    << "<p lang=\"en\">A Hungarian PC disk magazine of 1996–97: every page as its exact picture, with its words "
       "as text and in English. <a href=\"#"
    << kEnglishAnchor << "\">The contents in English</a></p>\n";
  if (options.with_live)
    h << "<nav class=\"bar\" aria-label=\"A két kiadás\">\n"
      << LiveLink("contents", Language::kHungarian)
      << "<span class=\"quiet\">a lemezújság maga, a böngészőben, a zenéjével</span>\n"
      << "<span lang=\"en\">" << LiveLink("contents", Language::kEnglish) << "</span>\n</nav>\n";
  h << "</header>\n<main>\n"
    << "<img class=\"screen\" src=\"img/title.png\" width=\"640\" height=\"480\" "
       "alt=\"A RIX #4 címképe, ahogy a program indításkor mutatja: fent „AN”, bal oldalt zöld "
       "álló betűkkel „KALMOVERANDIS PRUSTELWINOCK SYSTEM”, jobbra egy piros ellipszisben „K P S”, "
       "alatta „production”, alul nagy kék betűkkel „RIX #4”, a jobb alsó sarokban „Pulvo”.\">\n"
    << "<h2>Tartalomjegyzék</h2>\n"
    << ContentsHtml(issue, Language::kHungarian) << "<section class=\"english\" id=\"" << kEnglishAnchor
    << "\" lang=\"en\">\n<h2>Contents in English</h2>\n"
    << ContentsHtml(issue, Language::kEnglish) << "</section>\n<h2 id=\"zene\">Zene</h2>\n";
  for (const Tune& t : issue.tunes) {
    h << "<figure class=\"tune\">\n<figcaption>„" << Html(t.encoded.title) << "” – " << Minutes(t.encoded.seconds)
      << "</figcaption>\n<audio controls preload=\"none\" src=\"music/" << t.audio
      << "\">A böngésző nem játssza le: <a href=\"music/" << t.audio << "\">" << t.audio << "</a></audio>\n"
      << "<p>Az eredeti modul: <a href=\"music/" << t.module << "\">" << t.module << "</a> (S3M, "
      << Kilobytes(t.module_bytes) << ")</p>\n</figure>\n";
  }
  h << "<h2>Letöltés</h2>\n<ul>\n"
    << "<li><a href=\"rix4.txt\">rix4.txt</a>: a teljes szám szövege (UTF-8, 77 oszlop)</li>\n"
    << "<li><a href=\"rix4.md\">rix4.md</a>: ugyanez Markdownban</li>\n"
    << "<li lang=\"en\"><a href=\"rix4-en.txt\">rix4-en.txt</a> and <a href=\"rix4-en.md\">rix4-en.md</a>: "
       "the whole issue in English, as text and as Markdown</li>\n"
    << "<li><a href=\"catalogue.json\">catalogue.json</a>: a cikkek listája (szám, csoport, cím, szerző, "
       "oldalak, soraik száma, magyarul és angolul)</li>\n";
  if (options.with_live)
    h << "<li><a href=\"" << joined::kZip << "\">" << joined::kZip
      << "</a>: az egész mappa, a szöveges és az élő kiadás, egy zip-fájlban (szerverre másolva vagy egy helyi "
         "webszerverrel olvasható, lásd a mappa README.txt-jét)</li>\n";
  h << "</ul>\n<h2>A tartalomjegyzék képernyője</h2>\n"
    << "<img class=\"screen\" src=\"img/contents.png\" width=\"640\" height=\"480\" "
       "alt=\"A tartalomjegyzék, ahogy a program mutatja; a linkjei fent olvashatók.\">\n"
    << "</main>\n</body>\n</html>\n";
  return h.str();
}

std::string Style(const Issue& issue) {
  std::set<int> line_colours;
  for (const Entry& e : issue.entries)
    for (Language language : kLanguages)
      for (const auto& rows : e.text.In(language).pages)
        for (const TextRow& row : rows)
          if (row.color != kPageColour && !row.text.empty()) line_colours.insert(row.color);
  std::ostringstream css;
  css << "body { margin: 0 auto; max-width: 60rem; padding: 1rem; background: #101018; color: #e8e8e8;\n"
      << "  font-family: sans-serif; line-height: 1.4; }\n"
      << "a { color: " << Css(kLinkColour) << "; }\n"
      << "a:visited { color: #aaaaff; }\n"
      << "h1, h2, h3 { color: " << Css(kHeadingColour) << "; }\n"
      << "h3 { margin: 0.8rem 0 0.2rem; font-size: 1rem; }\n"
      << "img.screen { display: block; max-width: 100%; height: auto; image-rendering: pixelated; margin: 1rem 0; }\n"
      // Links a finger can hit: 44 CSS pixels high.
      << ".bar { display: flex; flex-wrap: wrap; gap: 0 1.2rem; align-items: center; }\n"
      << ".bar a { display: inline-flex; align-items: center; min-height: 44px; }\n"
      << "a.live { font-weight: bold; }\n"
      << ".indicator { color: " << Css(kQuietColour) << "; }\n"
      << ".meta, .author, .pages, .quiet { color: " << Css(kQuietColour) << "; }\n"
      << ".contents { display: flex; flex-wrap: wrap; gap: 0 2rem; }\n"
      << ".column { flex: 1 1 20rem; }\n"
      << "ul { margin: 0; padding-left: 1.2rem; }\n"
      << "figure { margin: 1rem 0; }\n"
      << "audio { max-width: 100%; }\n"
      << "pre.page { font-size: 14px; line-height: 1.25; overflow-x: auto; color: " << Css(kPageColour) << "; }\n"
      << "section.english { margin-top: 2rem; border-top: 1px solid " << Css(kQuietColour) << "; }\n";
  const char* gap = "";
  for (int colour : line_colours)
    css << std::exchange(gap, " ") << ".c" << colour << " { color: " << Css(colour) << "; }";
  css << "\n.script { font-style: italic; }\n"
      // Where 77 columns do not fit, the words wrap: a paragraph's rows flow
      // into one another, a short row still ends its line, and tables and
      // lists in columns keep their lines and scroll sideways.
      << "@media (max-width: 42.5rem) {\n"
      << "  pre.page { white-space: normal; overflow-wrap: anywhere; font: 16px/1.5 sans-serif; }\n"
      << "  pre.page .para, pre.page .heading, pre.page .laid, pre.page .script { display: block; margin: 0 0 0.8em; "
         "}\n"
      << "  pre.page .heading { text-align: center; font-weight: bold; }\n"
      << "  pre.page .script { text-align: right; }\n"
      << "  pre.page .end::after { content: \"\\A\"; white-space: pre; }\n"
      << "  pre.page .laid { white-space: pre; overflow-x: auto; overflow-wrap: normal; font: 14px/1.25 monospace; }\n"
      << "}\n"
      // On paper: black on white, without the bar, and a page of an article
      // on one sheet (its picture and its 24 rows fit on A4 and on Letter).
      << "@media print {\n"
      << "  body { background: #fff; color: #000; max-width: none; padding: 0; }\n"
      << "  body *, a, a:visited { color: #000 !important; }\n"
      << "  .bar, .after, .other, audio { display: none; }\n"
      // Each language's text of the page on a sheet of its own.
      << "  section.english { break-before: page; border: 0; margin: 0; }\n"
      << "  main { break-inside: avoid; }\n"
      << "  h1 { font-size: 16pt; margin: 0 0 4pt; }\n"
      << "  img.screen { width: 12cm; margin: 6pt 0; }\n"
      << "  pre.page { font-size: 9pt; overflow: visible; }\n"
      << "}\n";
  return css.str();
}

// ---- the text editions --------------------------------------------------------

std::string HeaderLine(const Entry& e, Language language) {
  const EntryText& text = e.text.In(language);
  return PaddedTo("=== " + std::to_string(e.number) + ". " + text.title + " · " + text.contents->author + " · " +
                      kWords.In(language).Pages(e.PageCount()) + " ",
                  '=');
}

std::string PlainText(const Issue& issue, Language language) {
  const SiteWords& w = kWords.In(language);
  std::ostringstream t;
  t << kIssue << " – " << w.issue_line << "\n" << w.in_order << "\n";
  for (const Entry& e : issue.entries) {
    t << "\n" << HeaderLine(e, language) << "\n";
    for (int p = 1; p <= e.PageCount(); ++p) {
      if (p > 1) t << "\n";
      t << PaddedTo("--- " + std::to_string(p) + "/" + std::to_string(e.PageCount()) + " ", '-') << "\n";
      for (const TextRow& row : e.text.In(language).pages[static_cast<std::size_t>(p - 1)]) t << row.text << "\n";
    }
  }
  return t.str();
}

std::string Fence(const std::vector<TextRow>& rows) {
  std::size_t longest = 0;
  for (const TextRow& row : rows) {
    std::size_t run = 0;
    for (char c : row.text) longest = std::max(longest, run = c == '`' ? run + 1 : 0);
  }
  return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

std::string Markdown(const Issue& issue, Language language) {
  const SiteWords& w = kWords.In(language);
  std::ostringstream m;
  m << "# " << kIssue << "\n\n" << MarkdownInline(w.markdown_opening) << "\n";
  for (const Entry& e : issue.entries) {
    const EntryText& text = e.text.In(language);
    m << "\n## " << e.number << ". " << MarkdownInline(text.title) << "\n\n"
      << MarkdownInline(text.contents->author) << " · " << w.Pages(e.PageCount()) << "\n";
    for (int p = 1; p <= e.PageCount(); ++p) {
      const auto& rows = text.pages[static_cast<std::size_t>(p - 1)];
      const std::string fence = Fence(rows);
      std::string label = w.PageOf(std::to_string(p) + "/" + std::to_string(e.PageCount()));
      label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
      m << "\n" << label << ":\n\n" << fence << "text\n";
      for (const TextRow& row : rows) m << row.text << "\n";
      m << fence << "\n";
    }
  }
  return m.str();
}

std::string CatalogueJson(const Issue& issue) {
  std::ostringstream j;
  j << "[\n";
  // The group, the contents row, the title and the lines on each page, in
  // one language.
  auto words = [&j](const EntryText& text) {
    j << "\"group\": " << Json(text.group) << ", \"label\": " << Json(text.contents->label)
      << ", \"title\": " << Json(text.title) << ", \"lines_per_page\": [";
    for (std::size_t p = 0; p < text.article->pages.size(); ++p)
      j << (p ? ", " : "") << text.article->pages[p].lines.size();
    j << "]";
  };
  for (const Entry& e : issue.entries) {
    j << "  {\"number\": " << e.number << ", \"column\": " << Json(e.column ? "right" : "left") << ", ";
    words(e.text.hungarian);
    j << ", \"author\": " << Json(e.text.hungarian.contents->author) << ", \"pages\": " << e.PageCount()
      << ", \"href\": " << Json(PageName(e.number, 1) + ".html") << ", \"english\": {";
    words(e.text.english);
    j << ", \"href\": " << Json(PageName(e.number, 1) + ".html#" + std::string(kEnglishAnchor)) << "}}"
      << (e.number < kArticleCount ? "," : "") << "\n";
  }
  j << "]\n";
  return j.str();
}

}  // namespace

int WriteSite(const fs::path& dir, const SiteOptions& options) {
  try {
    // Both tunes are read before anything is written.
    const std::vector<ModuleFile> modules = {ReadModule(kFirstModule), ReadModule(kSecondModule)};
    SiteFiles files(dir);
    Issue issue = ReadIssue();
    WritePictures(files);
    issue.tunes = WriteTunes(modules, files);

    int pages = 0;
    for (const Entry& e : issue.entries) {
      for (int p = 1; p <= e.PageCount(); ++p, ++pages)
        files.Write(PageName(e.number, p) + ".html", ArticlePageHtml(issue, options, e, p));
    }
    files.Write("index.html", IndexHtml(issue, options));
    files.Write("rix4.css", Style(issue));
    for (Language language : kLanguages) {
      files.Write(std::string(kWords.In(language).text_file), PlainText(issue, language));
      files.Write(std::string(kWords.In(language).markdown_file), Markdown(issue, language));
    }
    files.Write("catalogue.json", CatalogueJson(issue));
    files.Commit();
    std::printf("site written to %s: %d article pages, %zu tunes\n", dir.c_str(), pages, issue.tunes.size());
    return 0;
  } catch (const SiteError& e) {
    std::fprintf(stderr, "rix4-pages: %s\n", e.what());
    return 1;
  } catch (const SiteFileError& e) {
    std::fprintf(stderr, "rix4-pages: %s\n", e.what());
    return 1;
  } catch (const fs::filesystem_error& e) {
    std::fprintf(stderr, "rix4-pages: %s\n", e.what());
    return 1;
  }
}
