#pragma once
// The magazine's two tunes.

#include "module_writer.h"

namespace tunes {

// "Napos oldal": bright F major, 132 BPM, eight channels.
modwriter::Song Lively();
inline constexpr int kLivelyChannels = 8;

// "Esti part": A minor with seventh chords, 90 BPM, seven channels.
modwriter::Song Calm();
inline constexpr int kCalmChannels = 7;

}  // namespace tunes
