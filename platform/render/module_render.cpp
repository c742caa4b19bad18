#include "platform/render/module_render.h"

#include <xmp.h>

#include <memory>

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

std::optional<RenderedModule> RenderModuleOnce(const std::string& path, int rate_hz, double longest_seconds,
                                               const RenderSink& sink, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  LoadedModule m;
  if (!m.context) return fail("out of memory");
  m.loaded = xmp_load_module(m.context, path.c_str()) == 0;
  if (!m.loaded) return fail("cannot read the module " + path);
  xmp_module_info info{};
  xmp_get_module_info(m.context, &info);
  RenderedModule rendered;
  if (info.mod) rendered.title = info.mod->name;
  while (!rendered.title.empty() && rendered.title.back() == ' ') rendered.title.pop_back();

  if (xmp_start_player(m.context, rate_hz, 0) != 0) return fail("cannot play " + path);
  const long longest = static_cast<long>(longest_seconds * rate_hz);
  while (rendered.frames < longest && xmp_play_frame(m.context) == 0) {
    xmp_frame_info frame{};
    xmp_get_frame_info(m.context, &frame);
    if (frame.loop_count > 0) break;           // back at the start: one pass is done
    const int frames = frame.buffer_size / 4;  // 16-bit stereo
    if (!sink(rendered, static_cast<const std::int16_t*>(frame.buffer), frames)) return std::nullopt;
    rendered.frames += frames;
  }
  return rendered;
}

}  // namespace platform
