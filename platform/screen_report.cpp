#include "platform/screen_report.h"

#include <charconv>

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

// JSON written into one string as it goes: Key, then a value; Open and
// Close around the members of an object or an array.
class JsonWriter {
 public:
  JsonWriter& Open(char bracket) {
    Separate();
    out_ += bracket;
    first_ = true;
    return *this;
  }
  JsonWriter& Close(char bracket) {
    out_ += bracket;
    first_ = false;
    return *this;
  }
  JsonWriter& Key(std::string_view key) {
    Separate();
    Quote(key);
    out_ += ':';
    first_ = true;  // the value follows without a comma
    return *this;
  }
  JsonWriter& Number(int value) {
    Separate();
    char digits[12];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
  }
  JsonWriter& Text(std::string_view utf8) {
    Separate();
    Quote(utf8);
    return *this;
  }
  // CP437 screen text, as the reader reads it.
  JsonWriter& Words(std::string_view cp437) { return Text(ScreenTextToUtf8(cp437)); }

  std::string Take() { return std::move(out_); }

 private:
  void Separate() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  void Quote(std::string_view utf8) {
    out_ += '"';
    for (const char ch : utf8) {
      const auto b = static_cast<unsigned char>(ch);
      if (ch == '"' || ch == '\\') {
        out_ += '\\';
        out_ += ch;
      } else if (b < 0x20) {
        constexpr char kHex[] = "0123456789abcdef";
        out_ += "\\u00";
        out_ += kHex[b >> 4];
        out_ += kHex[b & 15];
      } else {
        out_ += ch;
      }
    }
    out_ += '"';
  }

  std::string out_;
  bool first_ = true;
};

}  // namespace

std::string ScreenReportJson(const ScreenReport& report) {
  JsonWriter json;
  json.Open('{');
  json.Key("screen").Text(KindName(report.kind));
  json.Key("title").Words(Trimmed(report.title));
  json.Key("entry").Number(report.entry);
  json.Key("page").Number(report.page);
  json.Key("pages").Number(report.pages);
  json.Key("areas").Open('[');
  for (const ReportedArea& a : report.areas) {
    json.Open('{');
    json.Key("action").Text(ActionName(a.action));
    json.Key("number").Number(a.number);
    json.Key("x1").Number(a.x1);
    json.Key("x2").Number(a.x2);
    json.Key("y1").Number(a.y1);
    json.Key("y2").Number(a.y2);
    json.Key("label").Words(a.label);
    json.Key("author").Words(a.author);
    json.Key("group").Words(a.group);
    json.Close('}');
  }
  json.Close(']');
  json.Key("lines").Open('[');
  for (const TextLine& l : report.lines) {
    json.Open('{');
    json.Key("x").Number(l.x);
    json.Key("y").Number(l.y);
    json.Key("color").Number(l.color);
    json.Key("font").Number(l.font);
    json.Key("text").Words(l.text);
    json.Close('}');
  }
  json.Close(']');
  return json.Close('}').Take();
}

}  // namespace platform
