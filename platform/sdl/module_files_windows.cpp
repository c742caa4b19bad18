// The module folders on Windows, through the Unicode file functions, so that
// a folder whose name has letters outside the ANSI code page still serves.
// Windows' own file systems ignore case, so the exact name finds a tune in
// any case; the listing serves one that does not.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/sdl/module_files.h"
#include "platform/sdl/module_folder.h"
#include "platform/sdl/system_windows.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

using namespace kit_error;

namespace {

// The kit's code for a failed look at a folder.
KitError LastErrorKitCode() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return kFileDoesNotExist;
    case ERROR_ACCESS_DENIED: return kAccessDenied;
    case ERROR_TOO_MANY_OPEN_FILES: return kTooManyOpenFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return kOutOfMemory;
    default: return kUnableToReadFile;
  }
}

}  // namespace

ModuleFolder::ModuleFolder(const std::string& path) : path_(path), wide_(windows::Wide(path)) {
  const DWORD attributes = GetFileAttributesW(wide_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    status_ = LastErrorKitCode();
  } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    status_ = kFileDoesNotExist;  // a file where the folder should be holds no tunes
  }
}

ModuleFolder::~ModuleFolder() = default;

KitError ModuleFolder::Entries(std::vector<std::string>& names) const {
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileExW((wide_ + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const KitError code = LastErrorKitCode();
    // A folder that may not be listed has nothing to show, as on POSIX.
    return code == kAccessDenied || code == kFileDoesNotExist ? kOk : code;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(windows::Utf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return kOk;
}

KitError ModuleFolder::Examine(const std::string& entry, bool& plain) const {
  struct _stat64 status {};
  if (_wstat64((wide_ + L"\\" + windows::Wide(entry)).c_str(), &status) != 0) return ErrnoKitCode(errno);
  plain = (status.st_mode & _S_IFMT) == _S_IFREG;
  return kOk;
}

KitError ModuleFolder::Open(const std::string& entry, int& fd) const {
  const int opened = _wopen((wide_ + L"\\" + windows::Wide(entry)).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (opened < 0) return ErrnoKitCode(errno);
  struct _stat64 status {};
  if (_fstat64(opened, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
    _close(opened);
    return kUnableToReadFile;
  }
  fd = opened;
  return kOk;
}

std::string ModuleFolder::PathOf(const std::string& entry) const { return path_ + "\\" + entry; }

std::vector<std::string> ModuleFolders() {
  std::vector<std::string> folders{"."};
  // The zip and the installer put the tunes beside rix4.exe: on Windows the
  // program's own folder is its data folder.
  const std::string own = windows::ProgramFolder();
  if (!own.empty()) folders.push_back(own);
  return folders;
}

}  // namespace platform
#endif
