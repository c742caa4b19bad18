#pragma once
// The tunes for the archive site: one loop of a module rendered with libxmp
// and encoded as Ogg Opus, which every current browser plays.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct EncodedTune {
  std::string title;   // the module's own title, as libxmp reads it
  double seconds = 0;  // length of the rendered loop
  std::string ogg;     // the Ogg Opus file
};

// Renders the module once through (to where it would start again) and
// encodes it at bitrate_bps, in memory. nullopt, with a message in *error
// that names the module, when libxmp cannot read it or the encoder fails.
std::optional<EncodedTune> EncodeTune(std::span<const std::uint8_t> module, const std::string& name, int bitrate_bps,
                                      std::string* error);
