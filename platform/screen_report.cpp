#include "platform/screen_report.h"

#include <cstdio>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr const char* KindName(ScreenKind kind) {
  switch (kind) {
    case ScreenKind::kTitle: return "title";
    case ScreenKind::kContents: return "contents";
    case ScreenKind::kTextSaveNotice: return "notice";
    case ScreenKind::kMusicSettings: return "music";
    case ScreenKind::kArticlePage: return "article";
  }
  return "";
}

constexpr const char* ActionName(AreaAction action) {
  switch (action) {
    case AreaAction::kPreviousPage: return "previous";
    case AreaAction::kNextPage: return "next";
    case AreaAction::kHome: return "home";
    case AreaAction::kTextSave: return "text-save";
    case AreaAction::kMusic: return "music";
    case AreaAction::kExit: return "exit";
    case AreaAction::kEntry: return "entry";
    case AreaAction::kMusicChoice: return "choice";
  }
  return "";
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A JSON string of UTF-8 text.
std::string Quoted(std::string_view utf8) {
  std::string out = "\"";
  for (const char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + '"';
}

// A JSON string of CP437 screen text, as the reader reads it.
std::string Words(std::string_view cp437) { return Quoted(ScreenTextToUtf8(cp437)); }

std::string Field(std::string_view name, const std::string& value) { return Quoted(name) + ':' + value; }
std::string Field(std::string_view name, int value) { return Field(name, std::to_string(value)); }

}  // namespace

std::string ScreenReportJson(const ScreenReport& report) {
  std::string areas;
  for (const ReportedArea& a : report.areas) {
    if (!areas.empty()) areas += ',';
    areas += '{' + Field("action", Quoted(ActionName(a.action))) + ',' + Field("number", a.number) + ',' +
             Field("x1", a.x1) + ',' + Field("x2", a.x2) + ',' + Field("y1", a.y1) + ',' + Field("y2", a.y2) + ',' +
             Field("label", Words(a.label)) + ',' + Field("author", Words(a.author)) + ',' +
             Field("group", Words(a.group)) + '}';
  }
  std::string lines;
  for (const TextLine& l : report.lines) {
    if (!lines.empty()) lines += ',';
    lines += '{' + Field("x", l.x) + ',' + Field("y", l.y) + ',' + Field("color", l.color) + ',' +
             Field("font", l.font) + ',' + Field("text", Words(l.text)) + '}';
  }
  return '{' + Field("screen", Quoted(KindName(report.kind))) + ',' + Field("title", Words(Trimmed(report.title))) +
         ',' + Field("entry", report.entry) + ',' + Field("page", report.page) + ',' + Field("pages", report.pages) +
         ',' + Field("areas", '[' + areas + ']') + ',' + Field("lines", '[' + lines + ']') + '}';
}

}  // namespace platform
