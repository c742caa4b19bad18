#pragma once
// Where the module files come from: the current directory first, then the
// data folder installed with the program. The same rules hold in both: the
// 8.3 name rule, the match without regard to case, plain files only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soundkit.h"

namespace platform {

// A module larger than this is refused, unread, as out of memory. The
// largest real S3M and MOD files are a few megabytes; a file beyond the
// limit is not a module the program was made for, and reading it whole
// would hold the program up and its memory for nothing.
inline constexpr std::uint64_t kMaxModuleBytes = std::uint64_t{32} << 20;

// The folders searched for modules, in order: "." and, when the program's
// own location can be read, the data folder relative to it; for a program
// started in the build tree it was built in, that tree's own folder, where
// the build writes the tunes.
std::vector<std::string> ModuleFolders();

// Opens the module `name` (the 8.3 rule of DosFileName) from the first of
// `folders` that holds a plain file under it. Within a folder the exact cut
// name is tried first, so a folder that can be searched but not listed still
// serves it; only when that is no plain file is the folder listed, and its
// other spellings of the name are tried in byte order (DosFileNameMatches):
// the first plain file decides. A folder that has the name only as something
// else (a directory, a pipe, a device) is passed over, and so is one that
// cannot be searched (kAccessDenied) or opened for want of a descriptor
// (kTooManyOpenFiles); when no folder has a plain file, the code of the first
// such refusal is returned, else kFileDoesNotExist. On success `fd` is open
// for reading and `path` says which file it is.
KitError OpenModuleFile(std::string_view name, const std::vector<std::string>& folders, int& fd, std::string& path);

// The kit's code for a failed open or read.
KitError ErrnoKitCode(int error);

}  // namespace platform
