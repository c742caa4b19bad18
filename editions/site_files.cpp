#include "editions/site_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A descriptor that closes itself.
struct Fd {
  int fd = -1;
  explicit Fd(int opened = -1) : fd(opened) {}
  ~Fd() {
    if (fd >= 0) close(fd);
  }
  Fd(Fd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd, other.fd);
    return *this;
  }
};

// A folder under `parent`, never through a link.
Fd OpenFolder(int parent, const std::string& name) {
  if (name.empty()) return Fd(dup(parent));
  return Fd(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool IsComponent(std::string_view s) {
  return !s.empty() && s != "." && s != ".." && s.find_first_of(std::string_view("/\n\0", 3)) == std::string_view::npos;
}

// "img/title.png" is {"img", "title.png"}, "index.html" {"", "index.html"};
// nullopt for a name of any other shape, which the site never has.
std::optional<std::pair<std::string, std::string>> Split(std::string_view name) {
  const std::size_t slash = name.find('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (!IsComponent(base) || (slash != std::string_view::npos && !IsComponent(folder))) return std::nullopt;
  return std::pair<std::string, std::string>(folder, base);
}

// "cannot move site/img/title.png into place: No space left on device". The
// caller's errno is read before anything else can change it.
[[noreturn]] void Throw(std::string_view what, const fs::path& dir, std::string_view name = {},
                        std::string_view after = {}) {
  const int error = errno;
  throw SiteFileError(std::string(what) + " " + (name.empty() ? dir : dir / name).string() + std::string(after) + ": " +
                      std::strerror(error));
}

// Writes a new file (never one that is there already, nor through a link).
// The errno of the failure, or 0.
int WriteNewFile(int folder, const std::string& name, std::string_view bytes) {
  const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      close(fd);
      return error;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return close(fd) == 0 ? 0 : errno;
}

}  // namespace

struct SiteFiles::Place {
  Fd folder;
  std::string base;
  int error = 0;  // why the folder did not open
};

SiteFiles::SiteFiles(const fs::path& dir) : dir_(dir) {
  try {
    Begin();
  } catch (...) {
    Release();
    throw;
  }
}

SiteFiles::~SiteFiles() { Release(); }

void SiteFiles::Begin() {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) throw SiteFileError("cannot create " + dir_.string() + ": " + ec.message());
  dir_fd_ = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd_ < 0) Throw("cannot open", dir_);

  const std::string list_name(kSiteList);
  const Fd file(openat(dir_fd_, list_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0 && errno == ENOENT) {
    // The first run in this folder.
  } else if (file.fd < 0 && errno == ELOOP) {
    throw SiteFileError((dir_ / kSiteList).string() + " is a link, which rix4-pages never makes: remove it, " +
                        "or write the site into another folder");
  } else if (file.fd < 0) {
    Throw("cannot read", dir_, kSiteList);
  }
  struct stat status {};
  if (file.fd >= 0 && fstat(file.fd, &status) == 0 && S_ISREG(status.st_mode)) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(file.fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string name = text.substr(start, end - start);
      if (Split(name) && name != kSiteList) earlier_.insert(name);
      start = end + 1;
    }
  } else if (file.fd >= 0) {
    throw SiteFileError("cannot read " + (dir_ / kSiteList).string() + ": not a file");
  }

  std::string pattern = (dir_ / (std::string(kSiteStagingPrefix) + "XXXXXX")).string();
  if (!mkdtemp(pattern.data())) Throw("cannot create a folder in", dir_);
  staging_ = fs::path(pattern).filename().string();
  staging_fd_ = openat(dir_fd_, staging_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (staging_fd_ < 0) Throw("cannot open", dir_, staging_);
}

void SiteFiles::Release() {
  if (!committed_ && !staging_.empty()) RemoveStaging();
  if (staging_fd_ >= 0) close(staging_fd_);
  if (dir_fd_ >= 0) close(dir_fd_);
  staging_fd_ = dir_fd_ = -1;
}

void SiteFiles::RemoveStaging() {
  std::error_code ignored;
  fs::remove_all(dir_ / staging_, ignored);  // takes links away, never follows them
}

SiteFiles::Place SiteFiles::PlaceOf(const std::string& name, bool in_staging) const {
  const auto split = Split(name);
  if (!split) throw SiteFileError("no file of the site is called " + name);
  Place place;
  place.base = split->second;
  place.folder = OpenFolder(in_staging ? staging_fd_ : dir_fd_, split->first);
  place.error = place.folder.fd < 0 ? errno : 0;
  return place;
}

void SiteFiles::Write(const std::string& name, std::string_view bytes) {
  const auto split = Split(name);
  if (!split) throw SiteFileError("no file of the site is called " + name);
  if (!split->first.empty() && mkdirat(staging_fd_, split->first.c_str(), 0755) != 0 && errno != EEXIST)
    Throw("cannot write", dir_, name);
  const Place place = PlaceOf(name, true);
  errno = place.folder.fd < 0 ? place.error : WriteNewFile(place.folder.fd, place.base, bytes);
  if (errno) Throw("cannot write", dir_, name);
  written_.push_back(name);
}

void SiteFiles::Commit() {
  const auto refuse_link = [&](const std::string& name, std::string_view what) {
    return SiteFileError((dir_ / name).string() + " is a link that rix4-pages did not make, where its own " +
                         std::string(what) + " must go: remove it, or write the site into another folder");
  };

  // Everything is looked at before the first file moves.
  std::set<std::string> folders;
  for (const std::string& name : written_)
    if (const std::string folder = Split(name)->first; !folder.empty()) folders.insert(folder);
  for (const std::string& folder : folders) {
    struct stat status {};
    if (fstatat(dir_fd_, folder.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      Throw("cannot look at", dir_, folder);
    }
    // The list names files only, so a link here is never the site's.
    if (S_ISLNK(status.st_mode)) throw refuse_link(folder, "folder");
    if (!S_ISDIR(status.st_mode))
      throw SiteFileError((dir_ / folder).string() + " is not a folder, where the site's folder must go");
  }
  for (const std::string& name : written_) {
    const Place place = PlaceOf(name, false);
    struct stat status {};
    if (place.folder.fd < 0 || fstatat(place.folder.fd, place.base.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // nothing there yet
    if (S_ISLNK(status.st_mode) && !earlier_.contains(name)) throw refuse_link(name, "file");
    if (S_ISDIR(status.st_mode))
      throw SiteFileError((dir_ / name).string() + " is a folder, where the site's file must go");
  }

  // Into place, each file by a rename: a link the list names as the site's
  // is replaced by the file, never written through.
  for (const std::string& folder : folders)
    if (mkdirat(dir_fd_, folder.c_str(), 0755) != 0 && errno != EEXIST) Throw("cannot create", dir_, folder);
  for (const std::string& name : written_) {
    const Place from = PlaceOf(name, true);
    const Place to = PlaceOf(name, false);
    if (from.folder.fd < 0 || to.folder.fd < 0) errno = from.folder.fd < 0 ? from.error : to.error;
    if (from.folder.fd < 0 || to.folder.fd < 0 ||
        renameat(from.folder.fd, from.base.c_str(), to.folder.fd, to.base.c_str()) != 0)
      Throw("cannot move", dir_, name, " into place");
  }

  std::string list;
  for (const std::string& name : written_) list += name + "\n";
  const std::string list_name(kSiteList);
  errno = WriteNewFile(staging_fd_, list_name, list);
  if (errno) Throw("cannot write", dir_, kSiteList);
  if (renameat(staging_fd_, list_name.c_str(), dir_fd_, list_name.c_str()) != 0)
    Throw("cannot move", dir_, kSiteList, " into place");

  // What the earlier site had and this one has not. A name the user has made
  // a folder of since is the user's now.
  const std::set<std::string> now(written_.begin(), written_.end());
  for (const std::string& name : earlier_) {
    if (now.contains(name)) continue;
    const Place place = PlaceOf(name, false);
    if (place.folder.fd < 0 || unlinkat(place.folder.fd, place.base.c_str(), 0) == 0) continue;
    if (errno != ENOENT && errno != EISDIR) Throw("cannot remove", dir_, name);
  }

  committed_ = true;
  RemoveStaging();
}
