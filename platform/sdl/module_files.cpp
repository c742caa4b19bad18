#include "platform/sdl/module_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform {

namespace {

using namespace kit_error;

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

// The folder's entries into `names`. A folder that may be searched but not
// listed (mode 711) has none to show; any other failure gives its code.
KitError Entries(int folder, std::vector<std::string>& names) {
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return errno == EACCES ? kOk : ErrnoKitCode(errno);
  DIR* dir = fdopendir(listing);
  if (!dir) {
    const int error = errno;
    close(listing);
    return ErrnoKitCode(error);
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") names.emplace_back(entry_name);
  }
  closedir(dir);
  return kOk;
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

KitError ErrnoKitCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return kFileDoesNotExist;
    case EACCES:
    case EPERM: return kAccessDenied;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case ENOMEM: return kOutOfMemory;
    default: return kUnableToReadFile;
  }
}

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
    if (slash == std::string::npos) return folders;
#ifdef RIX4_BUILD_TREE
    // Started where it was built, the program plays the tunes the build
    // writes beside it; installed anywhere, it is never in that folder.
    if (program.substr(0, slash) == RIX4_BUILD_TREE) {
      folders.push_back(RIX4_BUILD_TREE);
      return folders;
    }
#endif
    folders.push_back(program.substr(0, slash + 1) + RIX4_DATA_DIR_FROM_BIN);
  }
#endif
  return folders;
}

KitError OpenModuleFile(std::string_view name, const std::vector<std::string>& folders, int& fd, std::string& path) {
  const std::optional<std::string> cut = DosFileName(name);
  if (!cut) return kFileDoesNotExist;
  KitError refused = kOk;
  // A folder that cannot be looked into is passed over like one that holds
  // something else under the name, and gives its reason if nothing serves.
  auto pass_over = [&refused](KitError code) {
    if (refused == kOk) refused = code;
  };
  for (const std::string& folder_path : folders) {
    const Folder folder(folder_path);
    if (folder.fd < 0) {
      const KitError code = ErrnoKitCode(errno);
      if (code != kFileDoesNotExist) pass_over(code);  // a missing folder holds nothing
      continue;
    }
    std::string entry = *cut;
    struct stat status {};
    if (fstatat(folder.fd, entry.c_str(), &status, 0) != 0) {
      const KitError code = ErrnoKitCode(errno);
      if (code != kFileDoesNotExist) {
        pass_over(code);  // a folder that cannot be searched, a link into one
        continue;
      }
      std::vector<std::string> names;
      if (const KitError listed = Entries(folder.fd, names)) {
        pass_over(listed);
        continue;
      }
      const std::optional<std::string> match = MatchDosFileName(name, names);
      if (!match) continue;
      entry = *match;
      if (fstatat(folder.fd, entry.c_str(), &status, 0) != 0) {
        const KitError matched = ErrnoKitCode(errno);
        if (matched == kFileDoesNotExist) continue;  // a dangling link
        return matched;
      }
    }
    // Only a plain file is a module. Anything else is passed over before it
    // is opened: a pipe would block the open, a device could be read without
    // end (or do something merely by being opened).
    if (!S_ISREG(status.st_mode)) {
      pass_over(kUnableToReadFile);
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

}  // namespace platform
