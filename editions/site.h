#pragma once
// rix4-pages --site DIR: the whole issue as a static site that needs no
// script and works from the file system as well as from a web server: the
// exact picture of every page with its words as real text under it, the
// contents as links, the whole text as rix4.txt and rix4.md, the tunes, and
// the catalogue as catalogue.json.

#include <filesystem>

// Writes the site into dir (created if need be), with the tunes found where
// the magazine finds them. Returns the exit code: 0, or 1 after a message on
// stderr.
int WriteSite(const std::filesystem::path& dir);
