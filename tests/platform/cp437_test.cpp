// The one UTF-8 reader: what it accepts, what it turns away, and where it
// leaves the position; and the console's way back from CP437.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/cp437.h"

namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::optional<char32_t> code_point;  // nullopt: refused
  std::size_t next;                    // where the position stands afterwards
};

TEST(Utf8, DecodesOneSequenceAndRefusesWhatIsNotUtf8) {
  const DecodeCase cases[] = {
      {"ASCII", "A!", U'A', 1},
      {"two bytes", "\xC3\xA9x", U'\u00E9', 2},
      {"three bytes", "\xE2\x96\xA0", U'\u25A0', 3},
      {"four bytes", "\xF0\x9F\x8E\xB5", U'\U0001F3B5', 4},
      {"a lone continuation byte", "\x80", std::nullopt, 0},
      {"cut off at the end", "\xC5", std::nullopt, 0},
      {"a broken continuation", "\xC3(", std::nullopt, 0},
      {"overlong form of '/'", "\xC0\xAF", std::nullopt, 0},
      {"overlong three-byte form", "\xE0\x80\xAF", std::nullopt, 0},
      {"a surrogate", "\xED\xA0\x80", std::nullopt, 0},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 0},
      {"a five-byte lead", "\xF8\x88\x80\x80\x80", std::nullopt, 0},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t i = 0;
    EXPECT_EQ(platform::DecodeUtf8(c.bytes, i), c.code_point);
    EXPECT_EQ(i, c.next);
  }
}

// The columns a text takes in the 77-column editions.
TEST(Utf8, CountsCharactersNotBytes) {
  EXPECT_EQ(platform::CountCodePoints(""), 0u);
  EXPECT_EQ(platform::CountCodePoints("Goldeneye"), 9u);
  EXPECT_EQ(platform::CountCodePoints("tűz és víz"), 10u);
  EXPECT_EQ(platform::CountCodePoints("╔═╗ ■"), 5u);
  EXPECT_EQ(platform::CountCodePoints("\xF0\x9F\x8E\xB5!"), 2u);
}

TEST(Cp437, LiteralAndConsoleAgree) {
  using namespace platform::literals;
  // The double-acute letters fall back on their DOS stand-ins.
  EXPECT_EQ("■ Egérvezérlô ő"_cp437, std::string_view("\xFE Eg\x82rvez\x82rl\x93 \x93"));
  EXPECT_EQ(platform::Cp437ToUtf8("\xFE Eg\x82rvez\x82rl\x93"), "■ Egérvezérlô");
  // Control codes stay control codes on a terminal.
  EXPECT_EQ(platform::Cp437ToUtf8("a\tb"), "a\tb");
}

}  // namespace
