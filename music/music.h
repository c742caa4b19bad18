#pragma once
// The music front end: the thin layer through which the shell uses the sound
// kit. It reads the sound options, detects and starts the sound device,
// plays a module and shuts everything down again in reverse order.
//
// Every kit call that fails ends the program through MusicError (or, while
// shutting down, MusicUninitError); none of these operations reports a
// failure to its caller. The front end's own state lives in music/private/.

#include <cstdint>
#include <string_view>

#include "platform/soundkit.h"

using ModuleHandle = platform::ModuleHandle;

// --- operations the shell calls ----------------------------------------------

// Every start of the sound system: MusicReadSettings, then MusicInit.
void MusicStart();
// The settings afresh: MusicSetDefaults, the environment, then the command
// line from its second argument (the first is never read).
void MusicReadSettings();

void MusicSetDefaults();
// Options from the environment variable PULVO.
void MusicParseEnvironment();
// Options from command-line arguments first .. first + count - 1.
void MusicParseOptions(std::int16_t first, std::int16_t count);
void MusicInit();
// Undoes, in reverse order, exactly the steps whose flags are set.
void MusicClose();
ModuleHandle MusicPlayModule(std::string_view file_name, std::int16_t reserved_channels);
void MusicStopModule(ModuleHandle module);

// Text mode, "Error: " + message, shutdown, exit status 0.
[[noreturn]] void MusicError(std::string_view message);
// Text mode, "FATAL: uninitialization error: " + message, exit status 0.
[[noreturn]] void MusicUninitError(std::string_view message);

// Back to the state of program start: a fresh front end, the device entries'
// hardware values included. The kit's own switches belong to the kit binding
// and are not touched.
void MusicResetGlobals();
