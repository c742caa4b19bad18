// The module lookup on Windows: the same rules as on POSIX systems
// (module_files.cpp), through the Unicode file functions, so that a folder
// whose name has letters outside the ANSI code page still serves.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/sdl/module_files.h"
#include "platform/sdl/system_windows.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

namespace {

using namespace kit_error;

std::vector<std::string> Entries(const std::wstring& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(windows::Utf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens a plain file; what was opened is checked again, in case the entry
// changed in between.
KitError OpenPlainFile(const std::wstring& path, int& fd) {
  const int opened = _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (opened < 0) return ErrnoKitCode(errno);
  struct _stat64 status {};
  if (_fstat64(opened, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
    _close(opened);
    return kUnableToReadFile;
  }
  fd = opened;
  return kOk;
}

}  // namespace

std::vector<std::string> ModuleFolders() {
  std::vector<std::string> folders{"."};
  // The zip and the installer put the tunes beside rix4.exe: on Windows the
  // program's own folder is its data folder.
  const std::string own = windows::ProgramFolder();
  if (!own.empty()) folders.push_back(own);
  return folders;
}

KitError OpenModuleFile(std::string_view name, const std::vector<std::string>& folders, int& fd, std::string& path) {
  const std::optional<std::string> cut = DosFileName(name);
  if (!cut) return kFileDoesNotExist;
  KitError refused = kOk;
  for (const std::string& folder_path : folders) {
    const std::wstring folder = windows::Wide(folder_path);
    if (!IsFolder(folder)) continue;  // a missing folder holds nothing
    // Windows' own file systems ignore case, so the exact name finds the
    // file in any case; the listing serves one that does not.
    std::string entry = *cut;
    struct _stat64 status {};
    if (_wstat64((folder + L"\\" + windows::Wide(entry)).c_str(), &status) != 0) {
      const std::optional<std::string> match = MatchDosFileName(name, Entries(folder));
      if (!match) continue;
      entry = *match;
      if (_wstat64((folder + L"\\" + windows::Wide(entry)).c_str(), &status) != 0) {
        const KitError code = ErrnoKitCode(errno);
        if (code == kFileDoesNotExist) continue;  // a dangling link
        return code;
      }
    }
    // Only a plain file is a module: a folder or a device under the name is
    // passed over before it is opened.
    if ((status.st_mode & _S_IFMT) != _S_IFREG) {
      if (refused == kOk) refused = kUnableToReadFile;
      continue;
    }
    // A plain file decides, whether or not it opens.
    const KitError result = OpenPlainFile(folder + L"\\" + windows::Wide(entry), fd);
    if (result == kOk) path = folder_path + "\\" + entry;
    return result;
  }
  return refused != kOk ? refused : kFileDoesNotExist;
}

}  // namespace platform
#endif
