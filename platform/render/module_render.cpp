#include "platform/render/module_render.h"

#include <xmp.h>

namespace platform {

namespace {

struct LoadedModule {
  xmp_context context = xmp_create_context();
  bool loaded = false;
  ~LoadedModule() {
    if (loaded) xmp_release_module(context);  // ends the player first if it runs
    if (context) xmp_free_context(context);
  }
};

}  // namespace

std::optional<RenderedModule> RenderModuleOnce(std::span<const std::uint8_t> module, const RenderOptions& options,
                                               const RenderSink& sink, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  LoadedModule m;
  if (!m.context) return fail("out of memory");
  m.loaded = xmp_load_module_from_memory(m.context, module.data(), static_cast<long>(module.size())) == 0;
  if (!m.loaded) return fail("cannot read the module");
  xmp_module_info info{};
  xmp_get_module_info(m.context, &info);
  RenderedModule rendered;
  if (info.mod) rendered.title = info.mod->name;
  while (!rendered.title.empty() && rendered.title.back() == ' ') rendered.title.pop_back();

  if (xmp_start_player(m.context, options.rate_hz, 0) != 0) return fail("cannot play the module");
  if (!options.only_channels.empty()) {
    for (int c = 0; c < XMP_MAX_CHANNELS; ++c) xmp_channel_mute(m.context, c, 1);
    for (int c : options.only_channels) xmp_channel_mute(m.context, c, 0);
  }
  const long longest = static_cast<long>(options.longest_seconds * options.rate_hz);
  xmp_frame_info frame{};
  while (rendered.frames < longest && xmp_play_frame(m.context) == 0) {
    xmp_get_frame_info(m.context, &frame);
    rendered.estimated_seconds = frame.total_time / 1000.0;
    if (frame.loop_count > 0) {  // back at the start: one pass is done
      rendered.position_after_end = frame.pos;
      rendered.row_after_end = frame.row;
      break;
    }
    const RenderedBuffer buffer{static_cast<const std::int16_t*>(frame.buffer), frame.buffer_size / 4, frame.pos,
                                frame.row, frame.frame};
    if (!sink(rendered, buffer)) return std::nullopt;
    rendered.frames += buffer.frames;
  }
  return rendered;
}

}  // namespace platform
