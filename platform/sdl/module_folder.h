#pragma once
// One folder of the module lookup, as the system shows it: module_files.cpp
// holds it for POSIX systems, module_files_windows.cpp for Windows. The
// rules of the lookup (OpenModuleFile) are the same on both.

#include <string>
#include <vector>

#include "platform/soundkit.h"

namespace platform {

class ModuleFolder {
 public:
  explicit ModuleFolder(const std::string& path);
  ~ModuleFolder();
  ModuleFolder(const ModuleFolder&) = delete;
  ModuleFolder& operator=(const ModuleFolder&) = delete;

  // kOk when the folder could be opened, else why not (kFileDoesNotExist
  // for a missing one, which holds nothing).
  KitError Status() const { return status_; }
  // The entries into `names`. A folder that may be searched but not listed
  // has none to show; any other failure gives its code.
  KitError Entries(std::vector<std::string>& names) const;
  // Looks at an entry, through a link: kOk, with `plain` saying whether it
  // is a plain file, or the code of the failure.
  KitError Examine(const std::string& entry, bool& plain) const;
  // Opens a plain file for reading; what was opened is checked again, in
  // case the entry changed in between.
  KitError Open(const std::string& entry, int& fd) const;
  std::string PathOf(const std::string& entry) const;

 private:
  std::string path_;
  KitError status_ = kit_error::kOk;
#ifdef _WIN32
  std::wstring wide_;  // the path as Windows' Unicode file functions take it
#else
  int fd_ = -1;  // the folder, opened once for every look into it
#endif
};

}  // namespace platform
