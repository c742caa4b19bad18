#pragma once
// The files of the archive site, written into its folder the careful way.
//
// A run keeps the list of what it wrote in the folder (kSiteList). The new
// site is built in a folder of its own beside the old files, and moved into
// place only once all of it is there, so a run that fails (a broken tune, a
// full disk) leaves the earlier site as it was. Then the files of the old
// list that the new site no longer has go; nothing else in the folder is
// touched. No link inside the folder is followed: a link where a file of the
// site must go is replaced when the list says the name is the site's, and
// refused otherwise.

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The list of the site's files, one name a line, relative to its folder.
inline constexpr std::string_view kSiteList = "rix4-pages.list";
// The folder a run builds the new site in, with six characters after it.
inline constexpr std::string_view kSiteStagingPrefix = ".rix4-pages-new-";

class SiteFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SiteFiles {
 public:
  // Creates dir if need be, reads the earlier run's list and begins the new
  // site beside it. Throws SiteFileError.
  explicit SiteFiles(const std::filesystem::path& dir);
  // Without Commit, the new site goes and the folder is as it was.
  ~SiteFiles();
  SiteFiles(const SiteFiles&) = delete;
  SiteFiles& operator=(const SiteFiles&) = delete;

  // One file of the new site; `name` is "index.html", "img/title.png" or
  // "music/rix4_1.opus". Throws SiteFileError, naming the file and the cause.
  void Write(const std::string& name, std::string_view bytes);

  // Moves the new site into place, writes its list and removes the files of
  // the earlier list that it no longer has. Everything that could stop it
  // (a link that is not the site's, a folder where a file must go) is looked
  // at before the first file moves. Throws SiteFileError.
  void Commit();

 private:
  struct Place;
  void Begin();
  void Release();
  Place PlaceOf(const std::string& name, bool in_staging) const;
  void RemoveStaging();

  std::filesystem::path dir_;
  int dir_fd_ = -1;
  std::string staging_;  // the staging folder's name in dir_
  int staging_fd_ = -1;
  std::set<std::string> earlier_;     // the names of the earlier list
  std::vector<std::string> written_;  // the names of the new site, in order
  bool committed_ = false;
};
