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
};

// Renders the module once through (to where it would start again) and writes
// it to opus_path at bitrate_bps. nullopt, with a message in *error that
// names the module or the file, when libxmp cannot read the module or the
// file cannot be written.
std::optional<EncodedTune> EncodeTune(std::span<const std::uint8_t> module, const std::string& name,
                                      const std::string& opus_path, int bitrate_bps, std::string* error);
