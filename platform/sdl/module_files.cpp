#include "platform/sdl/module_files.h"

#include <cerrno>

// The lookup on POSIX systems; on Windows it is module_files_windows.cpp.
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#endif

namespace platform {

using namespace kit_error;

KitError ErrnoKitCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return kFileDoesNotExist;
    case EACCES:
    case EPERM: return kAccessDenied;
    case ENOMEM: return kOutOfMemory;
    default: return kUnableToReadFile;
  }
}

#ifndef _WIN32
namespace {

// A directory descriptor that closes itself.
struct Folder {
  int fd = -1;
  explicit Folder(const std::string& path) : fd(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
  ~Folder() {
    if (fd >= 0) close(fd);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
};

std::vector<std::string> Entries(int folder) {
  std::vector<std::string> names;
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return names;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") names.emplace_back(entry_name);
  }
  closedir(dir);
  return names;
}

// Opens a plain file found in a folder. The entry is checked again on what
// was opened, in case it changed in between.
KitError OpenPlainFile(int folder, const std::string& entry, int& fd) {
  const int opened = openat(folder, entry.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) return ErrnoKitCode(errno);
  struct stat status {};
  if (fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(opened);
    return kUnableToReadFile;
  }
  fd = opened;
  return kOk;
}

}  // namespace

std::vector<std::string> ModuleFolders() {
  std::vector<std::string> folders{"."};
#ifdef RIX4_DATA_DIR_FROM_BIN
  // Relative to the program itself, so an installed tree moved to another
  // prefix still finds its tunes. Without /proc (or its link) only the
  // current directory serves.
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof exe) {
    const std::string program(exe, static_cast<std::size_t>(n));
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos) folders.push_back(program.substr(0, slash + 1) + RIX4_DATA_DIR_FROM_BIN);
  }
#endif
  return folders;
}

KitError OpenModuleFile(std::string_view name, const std::vector<std::string>& folders, int& fd, std::string& path) {
  const std::optional<std::string> cut = DosFileName(name);
  if (!cut) return kFileDoesNotExist;
  KitError refused = kOk;
  for (const std::string& folder_path : folders) {
    const Folder folder(folder_path);
    if (folder.fd < 0) continue;  // a missing folder holds nothing
    std::string entry = *cut;
    struct stat status {};
    if (fstatat(folder.fd, entry.c_str(), &status, 0) != 0) {
      const std::optional<std::string> match = MatchDosFileName(name, Entries(folder.fd));
      if (!match) continue;
      entry = *match;
      if (fstatat(folder.fd, entry.c_str(), &status, 0) != 0) {
        const KitError code = ErrnoKitCode(errno);
        if (code == kFileDoesNotExist) continue;  // a dangling link
        return code;
      }
    }
    // Only a plain file is a module. Anything else is passed over before it
    // is opened: a pipe would block the open, a device could be read without
    // end (or do something merely by being opened).
    if (!S_ISREG(status.st_mode)) {
      if (refused == kOk) refused = kUnableToReadFile;
      continue;
    }
    // A plain file decides, whether or not it opens: a broken tune here is
    // not mended by another one further on.
    const KitError result = OpenPlainFile(folder.fd, entry, fd);
    if (result == kOk) path = folder_path + "/" + entry;
    return result;
  }
  return refused != kOk ? refused : kFileDoesNotExist;
}

#endif

}  // namespace platform
