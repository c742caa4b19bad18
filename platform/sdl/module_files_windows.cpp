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

ModuleFolder::ModuleFolder(const std::string& path) : path_(path), wide_(windows::Wide(path)) {}

ModuleFolder::~ModuleFolder() = default;

bool ModuleFolder::Opened() const {
  const DWORD attributes = GetFileAttributesW(wide_.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> ModuleFolder::Entries() const {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileExW((wide_ + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(windows::Utf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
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
