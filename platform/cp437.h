#pragma once
// CP437, the character set of every text the program draws or writes.
//
// Texts are written in the sources as UTF-8 and turned into CP437 bytes at
// compile time with the _cp437 literal, so a letter the set lacks is a
// compile error rather than a wrong glyph on screen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of each CP437 byte (the graphic forms, 0x20..0xFF as drawn).
extern const std::array<char32_t, 256> kCp437ToUnicode;

// CP437 byte for a code point, or nullopt when the set has no such character.
// The Hungarian double-acute letters, which CP437 lacks, are given the
// circumflex forms that stood in for them on DOS (ő -> ô, ű -> û, Ő -> Ö, Ű -> Ü).
constexpr std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

std::string Cp437ToUtf8(std::string_view cp437);

// Screen text as a reader reads it, in UTF-8: on screen ô and û stand in for
// ő and ű, which the set lacks, and here they are given back. (Ö and Ü stay,
// as they also stand for themselves.)
std::string ScreenTextToUtf8(std::string_view cp437);

// Decodes one UTF-8 sequence at s[i] and advances i past it; nullopt, with i
// left where it was, on a malformed, overlong or surrogate sequence. The one
// UTF-8 reader of the program and its tools; the _cp437 literal runs it at
// compile time.
constexpr std::optional<char32_t> DecodeUtf8(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t b = byte(i);
  if (b < 0x80) return ++i, char32_t{b};
  const int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;
  char32_t c = b & (0x7F >> (extra + 1));
  for (int k = 1; k <= extra; ++k) {
    const std::uint8_t cont = byte(i + static_cast<std::size_t>(k));
    if ((cont & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (cont & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(extra) + 1;
  return c;
}

// The characters of UTF-8 text, counted by their lead bytes: the columns it
// takes in a monospaced font, as the 77-column texts are measured.
constexpr std::size_t CountCodePoints(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
  return n;
}

namespace detail {

// The upper half of CP437 in Unicode, used by the compile-time literal.
inline constexpr char32_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

template <Utf8Literal L>
struct Cp437Text {
  static constexpr auto Encode() {
    struct Result {
      std::array<char, sizeof(L.bytes)> bytes{};
      std::size_t size = 0;
    } r;
    std::size_t i = 0;
    const std::size_t n = sizeof(L.bytes) - 1;  // without the terminating zero
    while (i < n) {
      // Malformed text or a letter the set lacks is a compile error.
      const std::optional<char32_t> c = DecodeUtf8(std::string_view(L.bytes, n), i);
      if (!c) throw "malformed UTF-8";
      auto code = UnicodeToCp437(*c);
      if (!code) throw "character outside CP437";
      r.bytes[r.size++] = static_cast<char>(*code);
    }
    return r;
  }
  static constexpr auto kEncoded = Encode();
};

}  // namespace detail

constexpr std::optional<std::uint8_t> UnicodeToCp437(char32_t c) {
  switch (c) {                 // the stand-ins for the double-acute letters
    case 0x0151: return 0x93;  // ő -> ô
    case 0x0171: return 0x96;  // ű -> û
    case 0x0150: return 0x99;  // Ő -> Ö
    case 0x0170: return 0x9A;  // Ű -> Ü
    default: break;
  }
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  for (int k = 0; k < 128; ++k)
    if (detail::kUpperHalf[k] == c) return static_cast<std::uint8_t>(0x80 + k);
  return std::nullopt;
}

inline namespace literals {
// "Egérvezérlô"_cp437 is a std::string_view of CP437 bytes.
template <detail::Utf8Literal L>
constexpr std::string_view operator""_cp437() {
  constexpr const auto& e = detail::Cp437Text<L>::kEncoded;
  return std::string_view(e.bytes.data(), e.size);
}
}  // namespace literals

}  // namespace platform
