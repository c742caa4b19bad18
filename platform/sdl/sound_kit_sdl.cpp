#include "platform/sdl/sound_kit_sdl.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/sdl/module_files.h"
#include "platform/sdl/private/sound_kit_state.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A page has an audio output where the browser offers Web Audio.
// clang-format off
EM_JS(int, rix4_audio_output_offered, (), {
  return typeof AudioContext !== 'undefined' || typeof webkitAudioContext !== 'undefined';
});
// clang-format on
#endif

namespace platform {

namespace {

using namespace kit_error;
using sdl_kit::XmpModule;

constexpr int kLowestRate = XMP_MIN_SRATE;
constexpr int kHighestRate = XMP_MAX_SRATE;
constexpr std::uint16_t kMaxChannels = XMP_MAX_CHANNELS;

KitError XmpCode(int result) {
  switch (-result) {
    case XMP_ERROR_FORMAT:
    case XMP_ERROR_LOAD:
    case XMP_ERROR_DEPACK: return kInvalidModule;
    case XMP_ERROR_SYSTEM: return ErrnoKitCode(errno);
    case XMP_ERROR_INVALID:
    case XMP_ERROR_STATE: return kInvalidArguments;
    default: return kUndefined;
  }
}

// Opens a module file where the program looks for them (ModuleFolders).
KitError OpenDosFile(const char* name, std::FILE*& file) {
  int fd = -1;
  std::string path;
  if (KitError e = OpenModuleFile(name, ModuleFolders(), fd, path)) return e;
  file = fdopen(fd, "rb");
  if (!file) {
    const int error = errno;
    close(fd);
    return ErrnoKitCode(error);
  }
  return kOk;
}

// The whole file, read at once for the mixer. A file beyond kMaxModuleBytes
// is refused before any of it is read (and one that grows past the limit
// while it is read, once it gets there).
KitError ReadWholeFile(const char* name, std::vector<std::uint8_t>& contents) {
  std::FILE* file = nullptr;
  if (KitError e = OpenDosFile(name, file)) return e;
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || static_cast<std::uint64_t>(status.st_size) > kMaxModuleBytes) {
    std::fclose(file);
    return kOutOfMemory;
  }
  std::uint8_t chunk[16384];
  std::size_t n;
  try {
    // Room for the whole file at once: a large module is then held once,
    // not once more for every doubling of the buffer.
    contents.reserve(static_cast<std::size_t>(status.st_size));
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
      if (contents.size() + n > kMaxModuleBytes) {
        std::fclose(file);
        return kOutOfMemory;
      }
      contents.insert(contents.end(), chunk, chunk + n);
    }
  } catch (const std::bad_alloc&) {
    std::fclose(file);
    return kOutOfMemory;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? kUnableToReadFile : kOk;
}

// Whether an audio output opens in this format. The probe's buffer is
// shorter than a millisecond, so closing it has nothing to wait for.
bool OutputOpens(int rate_hz, SDL_AudioFormat format, int channels) {
#ifdef __EMSCRIPTEN__
  // In a page an output is an audio context. Making one only to try it
  // would start the browser's audio while the page loads (the first takes
  // some 50 ms, before the title) and leave a closed context behind. The
  // output that plays is made when the tune starts, after the reader's
  // first key or click, which browsers wait for anyway.
  static_cast<void>(rate_hz), static_cast<void>(format), static_cast<void>(channels);
  return rix4_audio_output_offered() != 0;
#else
  SDL_AudioSpec want{};
  want.freq = rate_hz;
  want.format = format;
  want.channels = static_cast<Uint8>(channels);
  want.samples = 32;
  const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (probe == 0) return false;
  SDL_CloseAudioDevice(probe);
  return true;
#endif
}

// The kit's MOD player takes a set-speed command of 1 to 32 as ticks per
// row and 33 up as beats per minute; libxmp keeps ProTracker's effect
// number for it (F) and takes 32 already as a tempo. Every F20 of a loaded
// MOD becomes libxmp's speed-only command, the one its S3M loader makes of
// Scream Tracker's A. With BPM tempos off (vblank timing) both set the speed.
constexpr unsigned char kXmpSetSpeedOrTempo = 0x0F;
constexpr unsigned char kXmpSetSpeedOnly = 0xA3;
constexpr unsigned char kHighestModSpeed = 32;

void TakeModSpeed32AsSpeed(xmp_module& mod) {
  for (int t = 0; t < mod.trk; ++t) {
    if (!mod.xxt[t]) continue;
    xmp_event* events = mod.xxt[t]->event;
    for (int row = 0; row < mod.xxt[t]->rows; ++row) {
      xmp_event& e = events[row];
      if (e.fxt == kXmpSetSpeedOrTempo && e.fxp == kHighestModSpeed) e.fxt = kXmpSetSpeedOnly;
      if (e.f2t == kXmpSetSpeedOrTempo && e.f2p == kHighestModSpeed) e.f2t = kXmpSetSpeedOnly;
    }
  }
}

bool Absent(SoundDeviceId device) {
  return device != SoundDeviceId::kSoundBlaster && device != SoundDeviceId::kNoSound;
}

}  // namespace

SdlSoundKit::SdlSoundKit() : state_(std::make_unique<State>()) {}

SdlSoundKit::~SdlSoundKit() {
  if (state_->output) SDL_CloseAudioDevice(state_->output);
  for (auto& [handle, file] : state_->files) std::fclose(file);
  for (void* block : state_->blocks) std::free(block);
  for (XmpModule* module : state_->modules) delete module;
  if (state_->audio_up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- devices -----------------------------------------------------------------

KitError SdlSoundKit::DeviceDetect(SoundDeviceId device, DeviceValues& values, std::uint16_t& found) {
  found = 0;
  if (device == SoundDeviceId::kNoSound) {
    found = 1;
    values = {0, 0, 0};
  } else if (device == SoundDeviceId::kSoundBlaster) {
    // Present when an audio output can be opened. Detection runs before the
    // timer service, so it brings the audio subsystem up for the probe only.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      if (OutputOpens(44100, AUDIO_S16SYS, 2)) {
        found = 1;
        values = {0x220, 5, 1};  // what the card's own setup would report
      }
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    state_->output_probed = found == 1;
  }
  return kOk;
}

KitError SdlSoundKit::DeviceStart(SoundDeviceId device, const DeviceValues&, std::uint16_t rate_hz,
                                  std::uint16_t mode) {
  State& s = *state_;
  const int index = static_cast<int>(device);
  if (s.started[index]) return kInvalidArguments;
  // Forced port values reach cards that this system does not have.
  if (Absent(device)) return kHardwareFailure;

  s.rate = std::clamp<int>(rate_hz == 0 ? kLowestRate : rate_hz, kLowestRate, kHighestRate);
  s.channels = (mode & output_mode::kMono) ? 1 : 2;
  s.sample_bytes = (mode & output_mode::k8Bit) ? 1 : 2;

  // The start only makes sure the output opens; the output that plays is
  // opened when the player's timer first drives it. Closing an output waits
  // for two of its buffers to drain (46 ms for the player's), which the
  // trial start at start-up, which plays nothing, would otherwise pay.
  // Right after a detection that opened it, the output is not tried again.
  const bool probed = std::exchange(s.output_probed, false);
  if (device == SoundDeviceId::kSoundBlaster &&
      (!s.audio_up || !(probed || OutputOpens(s.rate, s.Format(), s.channels))))
    return kHardwareFailure;
  s.started[index] = true;
  return kOk;
}

KitError SdlSoundKit::DeviceStop(SoundDeviceId device) {
  State& s = *state_;
  const int index = static_cast<int>(device);
  if (!s.started[index]) return kInvalidArguments;
  if (device == SoundDeviceId::kSoundBlaster && s.output) {
    SDL_CloseAudioDevice(s.output);  // also fine on an output that has gone away
    s.output = 0;
  }
  s.started[index] = false;
  return kOk;
}

KitError SdlSoundKit::DeviceOpenChannels(SoundDeviceId device, std::uint16_t count) {
  State& s = *state_;
  if (!s.started[static_cast<int>(device)] || s.channels_open != 0) return kInvalidArguments;
  if (count == 0 || count > kMaxChannels) return kInvalidChannel;
  s.channels_open = count;
  return kOk;
}

KitError SdlSoundKit::DeviceCloseChannels(SoundDeviceId) {
  State& s = *state_;
  if (s.channels_open == 0) return kChannelsNotOpen;
  s.channels_open = 0;
  return kOk;
}

// --- expanded memory and timer -------------------------------------------------

KitError SdlSoundKit::EmsDetect(std::uint16_t& present) {
  present = 0;  // there is no expanded memory on this system
  return kOk;
}

KitError SdlSoundKit::EmsRelease() { return kOk; }

// A system without any audio driver still runs the silent device, so a
// subsystem that will not come up is no failure here; the Sound Blaster
// entry then fails to start instead.
KitError SdlSoundKit::TimerStart() {
  State& s = *state_;
  if (!s.audio_up) s.audio_up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return kOk;
}

KitError SdlSoundKit::TimerStop() {
  State& s = *state_;
  if (s.audio_up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.audio_up = false;
  s.output_probed = false;  // a later start tries the output again
  return kOk;
}

// --- memory and files ------------------------------------------------------------

KitError SdlSoundKit::MemAlloc(std::size_t bytes, void*& block) {
  block = std::malloc(bytes);
  if (!block) return kOutOfMemory;
  state_->blocks.insert(block);
  return kOk;
}

KitError SdlSoundKit::MemFree(void* block) {
  if (!state_->blocks.erase(block)) return 4;  // invalid memory block
  std::free(block);
  return kOk;
}

KitError SdlSoundKit::FileOpen(const char* name, FileHandle& file) {
  std::FILE* opened = nullptr;
  if (KitError e = OpenDosFile(name, opened)) return e;
  file = state_->next_file++;
  state_->files[file] = opened;
  return kOk;
}

KitError SdlSoundKit::FileRead(FileHandle file, void* buffer, std::size_t bytes) {
  auto it = state_->files.find(file);
  if (it == state_->files.end()) return kInvalidFileHandle;
  const std::size_t n = std::fread(buffer, 1, bytes, it->second);
  if (n == bytes) return kOk;
  return std::ferror(it->second) ? kUnableToReadFile : kUnexpectedEof;
}

KitError SdlSoundKit::FileClose(FileHandle file) {
  auto it = state_->files.find(file);
  if (it == state_->files.end()) return kInvalidFileHandle;
  std::fclose(it->second);
  state_->files.erase(it);
  return kOk;
}

// --- players ---------------------------------------------------------------------

KitError SdlSoundKit::PlayerIdentify(ModulePlayerId player, const std::uint8_t* header, std::uint16_t& recognized) {
  recognized = IdentifyModuleHeader(player, header) ? 1 : 0;
  return kOk;
}

KitError SdlSoundKit::PlayerAttach(ModulePlayerId player, SoundDeviceId device) {
  State& s = *state_;
  if (s.attached != -1 || !s.started[static_cast<int>(device)]) return kInvalidArguments;
  s.attached = static_cast<int>(player);
  return kOk;
}

KitError SdlSoundKit::PlayerDetach(ModulePlayerId player) {
  State& s = *state_;
  if (s.attached != static_cast<int>(player)) return kInvalidArguments;
  s.attached = -1;
  return kOk;
}

KitError SdlSoundKit::PlayerLoad(ModulePlayerId player, const char* file_name, SoundDeviceId, ModuleHandle& module) {
  State& s = *state_;
  if (s.attached != static_cast<int>(player)) return kInvalidArguments;
  std::vector<std::uint8_t> contents;
  if (KitError e = ReadWholeFile(file_name, contents)) return e;

  auto loaded = std::make_unique<XmpModule>();
  loaded->context = xmp_create_context();
  if (!loaded->context) return kOutOfMemory;
  const int result = xmp_load_module_from_memory(loaded->context, contents.data(), static_cast<long>(contents.size()));
  if (result != 0) {
    xmp_free_context(loaded->context);
    loaded->context = nullptr;
    return XmpCode(result);
  }
  xmp_module_info info;
  xmp_get_module_info(loaded->context, &info);
  if (player == ModulePlayerId::kMod) TakeModSpeed32AsSpeed(*info.mod);
  loaded->channel_count = static_cast<std::uint16_t>(info.mod->chn);
  loaded->format = info.mod->type;
  module = loaded.get();
  s.modules.insert(loaded.release());
  return kOk;
}

KitError SdlSoundKit::PlayerFree(ModulePlayerId, ModuleHandle module, SoundDeviceId) {
  State& s = *state_;
  XmpModule* loaded = s.Find(module);
  if (!loaded || loaded == s.playing) return kInvalidArguments;
  s.modules.erase(loaded);
  delete loaded;
  return kOk;
}

// The last position needs no handling: no S3M or MOD song reaches 32767.
KitError SdlSoundKit::PlayerStart(ModulePlayerId player, ModuleHandle module, std::uint16_t first_channel,
                                  std::uint16_t channel_count, std::uint16_t first_position, std::uint16_t) {
  State& s = *state_;
  XmpModule* loaded = s.Find(module);
  if (s.attached != static_cast<int>(player) || !loaded || s.playing) return kInvalidArguments;
  if (first_channel + channel_count > s.channels_open) return kInvalidChannel;

  // With BPM tempos off, a MOD's every set-speed value sets ticks per row.
  const bool vblank = switches.ModuleFormat == 1 && switches.BpmTempos == 0;
  int format = 0;
  if (s.channels == 1) format |= XMP_FORMAT_MONO;
  if (s.sample_bytes == 1) format |= XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED;
  if (int result = xmp_start_player(loaded->context, s.rate, format)) return XmpCode(result);
  // The player's current flags: the start-up ones are taken over by the
  // start itself in this library, so they are set after it.
  xmp_set_player(loaded->context, XMP_PLAYER_CFLAGS, vblank ? XMP_FLAGS_VBLANK : 0);
  if (first_position != 0) xmp_set_position(loaded->context, first_position);

  State::Lock lock(s.output);
  s.playing = loaded;
  s.loops = 0;
  s.pending.clear();
  s.pending_at = 0;
  return kOk;
}

KitError SdlSoundKit::PlayerHalt(ModulePlayerId player) {
  State& s = *state_;
  if (s.attached != static_cast<int>(player) || !s.playing) return kInvalidArguments;
  State::Lock lock(s.output);
  xmp_end_player(s.playing->context);
  s.playing = nullptr;
  s.ticking = false;
  return kOk;
}

// The silent device keeps the same states but never opens an output, so
// nothing mixes there. An output that disappears while it plays (a headset
// pulled out) simply stops calling back; the program goes on, silent.
KitError SdlSoundKit::PlayerTimerOn(ModulePlayerId player) {
  State& s = *state_;
  if (s.attached != static_cast<int>(player) || !s.playing) return kInvalidArguments;
  if (s.started[static_cast<int>(SoundDeviceId::kSoundBlaster)] && !s.output) {
    if (KitError e = s.OpenOutput()) return e;
  }
  {
    State::Lock lock(s.output);
    s.ticking = true;
  }
  if (s.output) SDL_PauseAudioDevice(s.output, 0);
  return kOk;
}

KitError SdlSoundKit::PlayerTimerOff(ModulePlayerId) {
  State& s = *state_;
  if (!s.ticking) return kInvalidArguments;
  {
    State::Lock lock(s.output);
    s.ticking = false;
  }
  if (s.output) SDL_PauseAudioDevice(s.output, 1);
  return kOk;
}

}  // namespace platform
