// The binding choice, and the rules both sound kit bindings share: header
// recognition and the 8.3 file name rule.

#include "platform/soundkit.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/mod_tags.h"

namespace platform {

namespace {
SoundKit* installed_kit = nullptr;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

constexpr std::size_t kS3mTagOffset = 44;
constexpr std::size_t kS3mChannelSettings = 64;
std::string_view ModTagOf(const std::uint8_t* header) {
  return {reinterpret_cast<const char*>(header) + kModTagOffset, 4};
}
}  // namespace

SoundKit& CurrentSoundKit() {
  assert(installed_kit && "no sound kit installed");
  return *installed_kit;
}

void InstallSoundKit(SoundKit* kit) { installed_kit = kit; }

bool IdentifyModuleHeader(ModulePlayerId player, const std::uint8_t* header) {
  if (player == ModulePlayerId::kS3m) return std::memcmp(header + kS3mTagOffset, "SCRM", 4) == 0;
  return IsModTag(ModTagOf(header));
}

std::uint16_t HeaderChannelCount(ModulePlayerId player, const std::uint8_t* header) {
  if (player == ModulePlayerId::kS3m) {
    // Settings 0..15 are the left and right sample channels; 255 (and any
    // value with bit 7) is an unused channel. The count runs up to the last
    // one in use, as trackers number them.
    std::uint16_t count = 0;
    for (std::uint16_t ch = 0; ch < 32; ++ch)
      if (header[kS3mChannelSettings + ch] < 16) count = static_cast<std::uint16_t>(ch + 1);
    return count;
  }
  // A tag of the rule that names no count stands for four, as M.K. does.
  const std::string_view tag = ModTagOf(header);
  return IsModTag(tag) ? static_cast<std::uint16_t>(ModTagChannels(tag).value_or(4)) : 0;
}

std::optional<std::string> DosFileName(std::string_view name) {
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos)
    return std::nullopt;
  const std::size_t dot = name.find('.');
  std::string result(name.substr(0, std::min<std::size_t>(dot, 8)));
  if (dot != std::string_view::npos) {
    const std::string_view extension = name.substr(dot + 1, 3);
    if (!extension.empty()) result += "." + std::string(extension);
  }
  if (result.empty()) return std::nullopt;
  return result;
}

// Two entries may differ only in case on a case-sensitive file system. The
// one spelt exactly like the cut name comes first, the others in byte order,
// so the choice never depends on the order the directory lists them.
std::vector<std::string> DosFileNameMatches(std::string_view name, const std::vector<std::string>& directory) {
  const std::optional<std::string> wanted = DosFileName(name);
  if (!wanted) return {};
  std::vector<std::string> matches;
  for (const std::string& entry : directory)
    if (EqualNoCase(entry, *wanted)) matches.push_back(entry);
  std::sort(matches.begin(), matches.end());
  std::stable_partition(matches.begin(), matches.end(), [&](const std::string& entry) { return entry == *wanted; });
  return matches;
}

}  // namespace platform
