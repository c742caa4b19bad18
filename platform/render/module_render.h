#pragma once
// A module played once through, off line, for tools that keep a recording of
// a tune: the same libxmp player the kit plays with, without an audio output.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

struct RenderedModule {
  std::string title;  // the module's own title, trailing spaces dropped
  long frames = 0;    // sample frames rendered, at the rate asked for
};

// Hands every buffer to a sink, with the module's title and the frames
// rendered before it; the sink returns false to stop.
using RenderSink = std::function<bool(const RenderedModule& so_far, const std::int16_t* samples, int frames)>;

// Plays the module at `path` from its start to where it would start again,
// as interleaved 16-bit stereo at `rate_hz`, into `sink`; a module that never
// returns to its start ends after `longest_seconds`. nullopt when the module
// cannot be read (with a message in *error) or the sink stopped it.
std::optional<RenderedModule> RenderModuleOnce(const std::string& path, int rate_hz, double longest_seconds,
                                               const RenderSink& sink, std::string* error);

}  // namespace platform
