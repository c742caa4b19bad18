#include "platform/cp437.h"

namespace platform {

namespace {
constexpr std::array<char32_t, 256> BuildTable() {
  std::array<char32_t, 256> t{};
  // The graphic forms of the control codes, as the 8 x 8 font draws them.
  constexpr char32_t low[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
                                0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
                                0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  for (int i = 0; i < 32; ++i) t[i] = low[i];
  for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
  t[127] = 0x2302;
  for (int i = 0; i < 128; ++i) t[128 + i] = detail::kUpperHalf[i];
  return t;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

const std::array<char32_t, 256> kCp437ToUnicode = BuildTable();

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (char ch : cp437) {
    auto b = static_cast<std::uint8_t>(ch);
    // Control codes stay control codes on a terminal; the rest take their glyph.
    AppendUtf8(out, b < 0x20 ? char32_t{b} : kCp437ToUnicode[b]);
  }
  return out;
}

std::string ScreenTextToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (char ch : cp437) {
    const auto b = static_cast<std::uint8_t>(ch);
    const char32_t c = b == 0x93 ? U'\u0151' : b == 0x96 ? U'\u0171' : kCp437ToUnicode[b];  // ô -> ő, û -> ű
    AppendUtf8(out, b < 0x20 ? char32_t{b} : c);
  }
  return out;
}

}  // namespace platform
