// Where the real kit finds a module: the current directory first, then the
// installed data folder, by the same rules in each, and nowhere else.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/module_files.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;

enum class Kind {
  kMissing,
  kFile,
  kCaseVariant,
  kDirectory,
  kPipe,
  // Something else under the exact name, and a plain file in another case.
  kDirectoryBesideCaseVariant,
  kDanglingLinkBesideCaseVariant,
  // A directory and a plain file, both in other cases, the directory first
  // in byte order.
  kCaseVariantDirectoryBesideFile,
};

std::string Describe(Kind kind) {
  switch (kind) {
    case Kind::kMissing: return "nothing";
    case Kind::kFile: return "rix4_1.s3m";
    case Kind::kCaseVariant: return "RIX4_1.S3M";
    case Kind::kDirectory: return "a directory";
    case Kind::kPipe: return "a pipe";
    case Kind::kDirectoryBesideCaseVariant: return "a directory rix4_1.s3m and RIX4_1.S3M";
    case Kind::kDanglingLinkBesideCaseVariant: return "a dangling link rix4_1.s3m and RIX4_1.S3M";
    case Kind::kCaseVariantDirectoryBesideFile: return "a directory RIX4_1.S3M and Rix4_1.s3m";
  }
  return "?";
}

class ModuleLookup : public ::testing::Test {
 protected:
  fs::path root;
  fs::path here, data, elsewhere;

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rix4-lookup-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    here = root / "here";
    data = root / "share" / "rix4";
    elsewhere = root / "elsewhere";
    for (const fs::path& p : {here, data, elsewhere}) fs::create_directories(p);
  }
  void TearDown() override {
    fs::permissions(here, fs::perms::owner_all);
    fs::remove_all(root);
  }

  // Puts `kind` under the tune's name into `folder`; a file holds `label`.
  static void Put(const fs::path& folder, Kind kind, const std::string& label) {
    switch (kind) {
      case Kind::kMissing: break;
      case Kind::kFile: std::ofstream(folder / "rix4_1.s3m") << label; break;
      case Kind::kCaseVariant: std::ofstream(folder / "RIX4_1.S3M") << label; break;
      case Kind::kDirectory: fs::create_directory(folder / "rix4_1.s3m"); break;
      case Kind::kPipe: ASSERT_EQ(mkfifo((folder / "rix4_1.s3m").c_str(), 0644), 0); break;
      case Kind::kDirectoryBesideCaseVariant:
        fs::create_directory(folder / "rix4_1.s3m");
        std::ofstream(folder / "RIX4_1.S3M") << label;
        break;
      case Kind::kDanglingLinkBesideCaseVariant:
        fs::create_symlink(folder / "gone.s3m", folder / "rix4_1.s3m");
        std::ofstream(folder / "RIX4_1.S3M") << label;
        break;
      case Kind::kCaseVariantDirectoryBesideFile:
        fs::create_directory(folder / "RIX4_1.S3M");
        std::ofstream(folder / "Rix4_1.s3m") << label;
        break;
    }
  }

  // Both folders afresh, holding `in_here` and `in_data` under the tune's name.
  void Refill(Kind in_here, Kind in_data) {
    fs::permissions(here, fs::perms::owner_all);
    for (const fs::path& p : {here, data}) {
      fs::remove_all(p);
      fs::create_directories(p);
    }
    Put(here, in_here, "here");
    Put(data, in_data, "data");
  }

  // What the lookup of the shell's name gives: the opened file's contents,
  // or "error N".
  static std::string Lookup(const std::vector<std::string>& folders) {
    int fd = -1;
    std::string path;
    const platform::KitError code = platform::OpenModuleFile("rix4_1.s3m(1)", folders, fd, path);
    if (code != 0) return "error " + std::to_string(code);
    std::string contents(64, '\0');
    const ssize_t n = read(fd, contents.data(), contents.size());
    close(fd);
    contents.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return contents;
  }
};

TEST_F(ModuleLookup, CurrentDirectoryFirstThenTheDataFolderEachByTheSameRules) {
  struct Case {
    Kind here, data;
    std::string expected;
  };
  const Case cases[] = {
      {Kind::kFile, Kind::kFile, "here"},
      {Kind::kCaseVariant, Kind::kFile, "here"},  // the case rule holds here before the data folder is asked
      {Kind::kMissing, Kind::kFile, "data"},
      {Kind::kMissing, Kind::kCaseVariant, "data"},
      {Kind::kDirectory, Kind::kFile, "data"},
      {Kind::kPipe, Kind::kCaseVariant, "data"},
      {Kind::kFile, Kind::kMissing, "here"},
      {Kind::kDirectory, Kind::kMissing, "error 14"},  // Unable to read file, as without a data folder
      {Kind::kMissing, Kind::kPipe, "error 14"},
      {Kind::kPipe, Kind::kDirectory, "error 14"},
      {Kind::kMissing, Kind::kMissing, "error 23"},  // File does not exist
      // The first plain file of a folder in any case, not only the exact name.
      {Kind::kDirectoryBesideCaseVariant, Kind::kFile, "here"},
      {Kind::kDirectoryBesideCaseVariant, Kind::kMissing, "here"},
      {Kind::kDanglingLinkBesideCaseVariant, Kind::kFile, "here"},
      {Kind::kCaseVariantDirectoryBesideFile, Kind::kFile, "here"},
      {Kind::kDirectory, Kind::kDirectoryBesideCaseVariant, "data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("here " + Describe(c.here) + ", data folder " + Describe(c.data));
    Refill(c.here, c.data);
    // A tune outside both folders is never found.
    Put(elsewhere, Kind::kFile, "elsewhere");
    std::ofstream(root / "share" / "rix4_1.s3m") << "elsewhere";
    EXPECT_EQ(Lookup({here.string(), data.string()}), c.expected);
  }
}

// A directory spelt exactly like the tune hides no plain file of the same
// name in another case, whether or not the program has a data folder.
TEST_F(ModuleLookup, ADirectoryUnderTheExactNameHidesNoPlainFileInAnotherCase) {
  Put(here, Kind::kDirectoryBesideCaseVariant, "here");
  Put(data, Kind::kFile, "data");
  EXPECT_EQ(Lookup({here.string()}), "here") << "without a data folder";
  EXPECT_EQ(Lookup({here.string(), data.string()}), "here") << "with one";
}

TEST_F(ModuleLookup, AMissingDataFolderOrAPathInTheNameFindsNothingElse) {
  Put(elsewhere, Kind::kFile, "elsewhere");
  EXPECT_EQ(Lookup({here.string(), (root / "not-installed").string()}), "error 23");
  Put(here, Kind::kFile, "here");
  EXPECT_EQ(Lookup({here.string(), (root / "not-installed").string()}), "here");

  int fd = -1;
  std::string path;
  for (const char* name : {"../elsewhere/rix4_1.s3m", "/etc/passwd", "..\\elsewhere\\rix4_1.s3m"})
    EXPECT_EQ(platform::OpenModuleFile(name, {here.string(), data.string()}, fd, path), 23) << name;
}

// A current directory of mode 711 can be searched but not listed: the exact
// name still opens, a name in another case cannot be found there.
TEST_F(ModuleLookup, AFolderThatCanBeSearchedButNotListed) {
  Put(here, Kind::kFile, "here");
  std::ofstream(here / "RIX4_2.S3M") << "other";
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(here / "rix4_1.s3m", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(here / "RIX4_2.S3M", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The owner keeps only the search right; under root the lookup runs as
  // another user.
  const bool as_root = geteuid() == 0;
  fs::permissions(
      here, as_root ? fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec : fs::perms::owner_exec);
  const std::vector<std::string> folders = {here.string()};
  const std::string result = InChild([&]() -> std::string {
    if (!AsOrdinaryUser()) return "could not become another user";
    int fd = -1;
    std::string path;
    const bool exact = platform::OpenModuleFile("rix4_1.s3m(1)", folders, fd, path) == 0;
    if (exact) close(fd);
    const platform::KitError other = platform::OpenModuleFile("rix4_2.s3m(1)", folders, fd, path);
    return std::string(exact ? "exact opens" : "exact does not open") + ", other case " + std::to_string(other);
  });
  EXPECT_EQ(result, "exact opens, other case 23") << "a name in another case cannot be found without a listing";
}

// The lowest descriptor free now; with the limit there, nothing more opens.
int LowestFreeDescriptor() {
  const int fd = dup(0);
  close(fd);
  return fd;
}

// A folder that cannot be looked into is passed over for the data folder,
// and its reason is the answer when nothing serves.
TEST_F(ModuleLookup, AFolderThatCannotBeLookedIntoIsPassedOverWithItsReason) {
  struct Case {
    const char* name;
    Kind here, data;
    fs::perms here_perms;
    int spare_descriptors;  // -1: no limit
    std::string expected;
  };
  const fs::perms all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec;
  const fs::perms listed_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const Case cases[] = {
      {"cannot be searched", Kind::kFile, Kind::kMissing, fs::perms::none, -1, "error 25"},  // Access denied
      {"can be listed, not searched", Kind::kFile, Kind::kMissing, listed_only, -1, "error 25"},
      {"cannot be searched, the data folder serves", Kind::kFile, Kind::kFile, fs::perms::none, -1, "data"},
      {"no descriptor for the folder", Kind::kFile, Kind::kFile, all, 0, "error 27"},  // Too many open files
      {"no descriptor for the file", Kind::kFile, Kind::kMissing, all, 1, "error 27"},
      {"no descriptor for the listing", Kind::kCaseVariant, Kind::kMissing, all, 1, "error 27"},
  };
  fs::permissions(root, all);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Refill(c.here, c.data);
    fs::permissions(here, c.here_perms);
    const std::vector<std::string> folders = {here.string(), data.string()};
    EXPECT_EQ(InChild([&]() -> std::string {
                if (!AsOrdinaryUser()) return "could not become another user";
                if (c.spare_descriptors >= 0) {
                  const rlim_t limit = static_cast<rlim_t>(LowestFreeDescriptor() + c.spare_descriptors);
                  const rlimit descriptors{limit, limit};
                  if (setrlimit(RLIMIT_NOFILE, &descriptors) != 0) return "could not limit the descriptors";
                }
                return Lookup(folders);
              }),
              c.expected);
  }
}

TEST(ModuleFolders, TheCurrentDirectoryThenTheDataFolderBesideTheProgram) {
  const std::vector<std::string> folders = platform::ModuleFolders();
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], ".");
  const fs::path program = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(fs::path(folders[1]).lexically_normal(),
            (program.parent_path() / ".." / "share" / "rix4").lexically_normal());
}

}  // namespace
