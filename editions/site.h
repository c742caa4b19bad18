#pragma once
// rix4-pages --site DIR: the whole issue as a static site that needs no
// script and works from the file system as well as from a web server: the
// exact picture of every page with its words as real text under it, the
// contents as links, the whole text as rix4.txt and rix4.md, the tunes, and
// the catalogue as catalogue.json.
//
// rix4-pages --site DIR --with-live: the same site as the text half of the
// folder that holds both editions, which the web build assembles: every page
// also links to itself in the live edition (live/index.html#25-12), carries
// the folder's icon and web app manifest, and the index offers the whole
// folder as one zip.

#include <filesystem>
#include <string_view>

// The joined folder's names, relative to its top, as the web build writes
// them beside the archive.
namespace joined {
inline constexpr std::string_view kLivePage = "live/index.html";
inline constexpr std::string_view kZip = "rix4.zip";
inline constexpr std::string_view kIcon = "favicon.ico";
inline constexpr std::string_view kTouchIcon = "icons/rix4-180.png";
inline constexpr std::string_view kOfflineScript = "offline.js";
}  // namespace joined

struct SiteOptions {
  bool with_live = false;  // the archive as part of the joined folder
};

// Writes the site into dir (created if need be), with the tunes found where
// the magazine finds them. Returns the exit code: 0, or 1 after a message on
// stderr.
int WriteSite(const std::filesystem::path& dir, const SiteOptions& options = {});
