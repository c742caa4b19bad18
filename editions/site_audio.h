#pragma once
// The tunes for the archive site: one loop of a module rendered with libxmp
// and encoded as Ogg Opus, which every current browser plays.

#include <optional>
#include <string>

struct EncodedTune {
  std::string title;   // the module's own title, as libxmp reads it
  double seconds = 0;  // length of the rendered loop
  std::string ogg;     // the Ogg Opus file
};

// Renders the module at path once through (to where it would start again)
// and encodes it at bitrate_bps. nullopt, with a message in *error, when the
// module cannot be read.
std::optional<EncodedTune> EncodeTune(const std::string& path, int bitrate_bps, std::string* error);
