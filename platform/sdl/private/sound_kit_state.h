#pragma once
// The state of the SDL sound kit, shared by the kit and its probe for the
// tests (sound_kit_probe.h); nothing outside platform/sdl/ includes it.

#include <SDL.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/sound_kit_sdl.h"

namespace platform {

namespace sdl_kit {

struct XmpModule final : LoadedModule {
  xmp_context context = nullptr;
  std::string format;
  ~XmpModule() override {
    if (context) {
      xmp_release_module(context);
      xmp_free_context(context);
    }
  }
};

}  // namespace sdl_kit

struct SdlSoundKit::State {
  using XmpModule = sdl_kit::XmpModule;

  bool audio_up = false;  // the SDL audio subsystem, brought up by TimerStart

  std::array<bool, kSoundDeviceCount> started{};
  SDL_AudioDeviceID output = 0;  // the open audio output of the Sound Blaster entry
  bool output_probed = false;    // the last detection opened an output
  int rate = 44100;
  int channels = 2;
  int sample_bytes = 2;
  std::uint16_t channels_open = 0;

  int attached = -1;             // the attached player
  XmpModule* playing = nullptr;  // the started module, read by the callback
  bool ticking = false;          // the callback runs the player
  int loops = 0;
  std::vector<std::uint8_t> pending;  // the rest of the last mixed frame
  std::size_t pending_at = 0;

  std::map<FileHandle, std::FILE*> files;
  FileHandle next_file = 5;  // handles 0..4 are DOS's own
  // What a failure left behind (the program ends there without freeing
  // it); given back when the kit goes.
  std::set<void*> blocks;
  std::set<XmpModule*> modules;

  // A handle this kit loaded and has not freed, or nullptr.
  XmpModule* Find(ModuleHandle handle) const {
    for (XmpModule* module : modules)
      if (static_cast<LoadedModule*>(module) == handle) return module;
    return nullptr;
  }

  std::uint8_t silence() const { return sample_bytes == 1 ? 0x80 : 0x00; }
  SDL_AudioFormat Format() const { return sample_bytes == 1 ? AUDIO_U8 : AUDIO_S16SYS; }

  // The output the player plays on, at the started rate and format; SDL
  // converts to whatever the output really takes.
  KitError OpenOutput() {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = Format();
    want.channels = static_cast<Uint8>(channels);
#ifdef __EMSCRIPTEN__
    // A browser runs the callback on the page's own thread: fewer, larger
    // buffers wake the page less often, and background music needs no
    // quick response.
    want.samples = 4096;
#else
    want.samples = 1024;
#endif
    want.callback = &State::Callback;
    want.userdata = this;
    output = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    return output == 0 ? kit_error::kHardwareFailure : kit_error::kOk;
  }

  // Called with the audio lock held (or with no output open).
  void MixLocked(std::uint8_t* out, std::size_t bytes) {
    while (bytes > 0) {
      if (!playing) {
        std::memset(out, silence(), bytes);
        return;
      }
      if (pending_at == pending.size()) {
        if (xmp_play_frame(playing->context) != 0) {
          std::memset(out, silence(), bytes);
          return;
        }
        xmp_frame_info info;
        xmp_get_frame_info(playing->context, &info);
        if (info.loop_count > loops) {
          // The song came to its end: it starts again from position 0,
          // whatever restart position the module names.
          loops = info.loop_count;
          if (info.pos != 0) xmp_set_position(playing->context, 0);
        }
        const auto* frame = static_cast<const std::uint8_t*>(info.buffer);
        pending.assign(frame, frame + info.buffer_size);
        pending_at = 0;
        if (pending.empty()) continue;
      }
      const std::size_t n = std::min(bytes, pending.size() - pending_at);
      std::memcpy(out, pending.data() + pending_at, n);
      pending_at += n;
      out += n;
      bytes -= n;
    }
  }

  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<State*>(user);
    if (self->ticking) {
      self->MixLocked(stream, static_cast<std::size_t>(len));
    } else {
      std::memset(stream, self->silence(), static_cast<std::size_t>(len));
    }
  }

  // Player state changes under the audio lock, so the callback never sees
  // half of one.
  struct Lock {
    SDL_AudioDeviceID device;
    explicit Lock(SDL_AudioDeviceID d) : device(d) {
      if (device) SDL_LockAudioDevice(device);
    }
    ~Lock() {
      if (device) SDL_UnlockAudioDevice(device);
    }
  };
};

}  // namespace platform
