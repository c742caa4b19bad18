#include "platform/sdl/module_files.h"

#include <cerrno>
#include <optional>

#include "platform/sdl/module_folder.h"

// The folders on POSIX systems; on Windows they are module_files_windows.cpp.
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
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case ENOMEM: return kOutOfMemory;
    default: return kUnableToReadFile;
  }
}

#ifndef _WIN32
ModuleFolder::ModuleFolder(const std::string& path)
    : path_(path), fd_(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) status_ = ErrnoKitCode(errno);
}

ModuleFolder::~ModuleFolder() {
  if (fd_ >= 0) close(fd_);
}

KitError ModuleFolder::Entries(std::vector<std::string>& names) const {
  const int listing = openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

KitError ModuleFolder::Examine(const std::string& entry, bool& plain) const {
  struct stat status {};
  if (fstatat(fd_, entry.c_str(), &status, 0) != 0) return ErrnoKitCode(errno);
  plain = S_ISREG(status.st_mode);
  return kOk;
}

KitError ModuleFolder::Open(const std::string& entry, int& fd) const {
  const int opened = openat(fd_, entry.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) return ErrnoKitCode(errno);
  struct stat status {};
  if (fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(opened);
    return kUnableToReadFile;
  }
  fd = opened;
  return kOk;
}

std::string ModuleFolder::PathOf(const std::string& entry) const { return path_ + "/" + entry; }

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
#endif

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
    const ModuleFolder folder(folder_path);
    if (const KitError code = folder.Status()) {
      if (code != kFileDoesNotExist) pass_over(code);  // a missing folder holds nothing
      continue;
    }
    // One entry of the folder under the name: a result when it decides.
    auto decides = [&](const std::string& entry) -> std::optional<KitError> {
      bool plain = false;
      if (const KitError code = folder.Examine(entry, plain)) {
        // Nothing there, or a dangling link, is no refusal; a folder that
        // cannot be searched, or a link into one, is.
        if (code != kFileDoesNotExist) pass_over(code);
        return std::nullopt;
      }
      // Only a plain file is a module. Anything else is passed over before
      // it is opened: a pipe would block the open, a device could be read
      // without end (or do something merely by being opened).
      if (!plain) {
        pass_over(kUnableToReadFile);
        return std::nullopt;
      }
      // A plain file decides, whether or not it opens: a broken tune here is
      // not mended by another one further on.
      const KitError result = folder.Open(entry, fd);
      if (result == kOk) path = folder.PathOf(entry);
      return result;
    };
    // The exact cut name first, so that a folder that can be searched but
    // not listed still serves it; then its other spellings in the folder,
    // so that a directory under the exact name hides no plain file.
    if (const std::optional<KitError> result = decides(*cut)) return *result;
    std::vector<std::string> names;
    if (const KitError listed = folder.Entries(names)) {
      pass_over(listed);
      continue;
    }
    for (const std::string& entry : DosFileNameMatches(name, names))
      if (entry != *cut)
        if (const std::optional<KitError> result = decides(entry)) return *result;
  }
  return refused != kOk ? refused : kFileDoesNotExist;
}

}  // namespace platform
