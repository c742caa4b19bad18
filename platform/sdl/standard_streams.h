#pragma once
// The process's standard streams, made safe before anything else is opened.

namespace platform {

// Run first in main, before any file, pipe, socket or thread exists.
//
// A descriptor 0, 1 or 2 that the caller closed (`rix4 x >&- 2>&-`) is opened
// on the null device, so that the next file the program or a library opens
// cannot land there: console lines and a library's warnings would go into it,
// a pipe of the program's own or the X connection. And a console whose reader
// has gone away (`rix4 x | head -3`) no longer ends the program: writes to it
// fail with an error instead of raising SIGPIPE.
void PrepareStandardStreams();

}  // namespace platform
