#pragma once
// The MOD tags the magazine plays: the four bytes at file offset 1080 that
// mark a file as a MOD and give its channel count. The kit's header rule
// takes a file by this table, and the module writer writes no other tag, so
// that every MOD the writer makes is one the magazine plays. Tags of other
// trackers that the rule does not know, such as the Falcon's "CD81" and
// Startrekker's "FLT8", are neither played nor written.

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

inline constexpr std::size_t kModTagOffset = 1080;

// A fixed tag stands for its channels. In a form, '?' stands for any
// character; where the '?' are digits they give the channel count.
struct ModTag {
  std::string_view tag;
  int channels;  // 0 in a form: the digits say
};
inline constexpr ModTag kModTags[] = {
    {"M.K.", 4}, {"M!K!", 4}, {"FLT4", 4}, {"OCTA", 8}, {"?CHN", 0}, {"??CH", 0}, {"TDZ?", 0},
};

namespace detail {
constexpr bool Fits(std::string_view form, std::string_view tag) {
  if (tag.size() != form.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i)
    if (form[i] != '?' && form[i] != tag[i]) return false;
  return true;
}
}  // namespace detail

// Whether the magazine takes a file with this tag as a MOD.
constexpr bool IsModTag(std::string_view tag) {
  for (const ModTag& m : kModTags)
    if (detail::Fits(m.tag, tag)) return true;
  return false;
}

// The channels the tag names; nullopt for a tag the magazine does not play,
// or a form whose '?' are not digits.
constexpr std::optional<int> ModTagChannels(std::string_view tag) {
  for (const ModTag& m : kModTags) {
    if (!detail::Fits(m.tag, tag)) continue;
    if (m.channels > 0) return m.channels;
    int channels = 0;
    for (std::size_t i = 0; i < m.tag.size(); ++i) {
      if (m.tag[i] != '?') continue;
      if (tag[i] < '0' || tag[i] > '9') return std::nullopt;
      channels = channels * 10 + (tag[i] - '0');
    }
    return channels;
  }
  return std::nullopt;
}

}  // namespace platform
