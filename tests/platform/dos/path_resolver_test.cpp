/*
 * Checks how DOS paths become host paths on a real temporary folder. A drive letter is mapped by
 * an environment entry, the tests put files on the host, and look-ups go to PathResolver directly
 * or through BinaryFile, TextReader and TextWriter, with failures compared as DOS error numbers.
 * The resolver keeps what it read of a folder between calls, so the order of steps inside a test
 * matters: a file made before the first look-up, after it, or through the resolver itself is a
 * different case. The folderReads count tells whether an answer came from an earlier scan or from
 * a new read.
 */
#include "platform/dos/path_resolver.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/binary_file.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/system_calls.h"
#include "platform/dos/text_reader.h"
#include "platform/dos/text_writer.h"
#include "tests/platform/dos/fake_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using dos::PathResolver;
using dos_test::FakeEnv;
using testing_support::TempDir;

// A drive C: mounted on a temporary directory.
class DriveC : public ::testing::Test {
 protected:
  DriveC() : paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}})) {}

  std::string Host(std::string_view relative) const { return (tmp / relative).string(); }
  // Checks the error number here, so a caller that expects a failure can ignore the returned
  // string. It uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value.
  std::string Resolve(std::string_view dosPath, int expectedError = 0) {
    std::string host;
    EXPECT_EQ(paths.ResolveExisting(dosPath, host), expectedError) << dosPath;
    return host;
  }
  // Sorted because a directory iterator gives its entries in no fixed order; the tests compare
  // whole lists.
  std::vector<std::string> Entries(std::string_view dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp / dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay declared before paths: members are initialised in this order, and the constructor
  // reads tmp.str() to build paths. Destruction runs the other way, so the folder outlives the
  // resolver.
  TempDir tmp;
  PathResolver paths;
};

TEST_F(DriveC, ResolvesExactNamesWithEitherSeparatorAndDriveForms) {
  tmp.Write("PB/Sub/File.txt", "x");
  const std::string want = Host("PB/Sub/File.txt");
  // "C:PB" without a separator starts at the drive's root too, doubled separators count as one,
  // and "Nowhere\.." cancels out although no such folder exists.
  for (std::string_view dosPath :
       {"C:\\PB\\Sub\\File.txt", "C:/PB/Sub/File.txt", "C:\\PB/Sub\\File.txt", "C:PB\\Sub\\File.txt",
        "c:\\PB\\Sub\\File.txt", "C:\\\\PB\\\\Sub\\File.txt", "C:\\PB\\.\\Sub\\File.txt",
        "C:\\PB\\Nowhere\\..\\Sub\\File.txt"}) {
    // Compares the file reached, not the spelling of the path, so the host string may take another
    // form.
    EXPECT_TRUE(fs::equivalent(Resolve(dosPath), want)) << dosPath;
  }
}

TEST_F(DriveC, DriveRootWithTrailingSlashInTheMapping) {
  tmp.Write("A.TXT", "x");
  PathResolver slashed(FakeEnv({{"LORVANE_DRIVE_D", tmp.str() + "/"}}));
  std::string host;
  ASSERT_EQ(slashed.ResolveExisting("D:\\A.TXT", host), 0);
  // An exact string comparison: the slash that ends the mapping must not appear twice in the
  // result.
  EXPECT_EQ(host, Host("A.TXT"));
  ASSERT_EQ(slashed.ResolveExisting("D:\\", host), 0);
  EXPECT_TRUE(fs::equivalent(host, tmp.path()));
}

TEST_F(DriveC, DotDotDoesNotClimbAboveTheDriveRoot) {
  fs::create_directory(tmp / "root");
  tmp.Write("outside.txt", "x");
  tmp.Write("root/inside.txt", "x");
  PathResolver rooted(FakeEnv({{"LORVANE_DRIVE_R", Host("root")}}));
  std::string host;
  // outside.txt does exist one level above the mapped folder, so finding it would mean that ".."
  // had left the drive. The root counts as its own parent, which is why the next look-up lands on
  // root/inside.txt.
  EXPECT_EQ(rooted.ResolveExisting("R:\\..\\outside.txt", host), dos::kFileNotFound);
  ASSERT_EQ(rooted.ResolveExisting("R:\\..\\inside.txt", host), 0);
  EXPECT_EQ(host, Host("root/inside.txt"));
}

TEST_F(DriveC, UnmappedOrEmptyDriveIsPathNotFound) {
  PathResolver withEmpty(FakeEnv({{"LORVANE_DRIVE_E", ""}}));
  std::string host;
  EXPECT_EQ(paths.ResolveExisting("Q:\\FILE.TXT", host), dos::kPathNotFound);
  EXPECT_EQ(paths.ResolveExisting("Q:FILE.TXT", host), dos::kPathNotFound);
  EXPECT_EQ(withEmpty.ResolveExisting("E:\\FILE.TXT", host), dos::kPathNotFound);
  EXPECT_EQ(paths.ResolveForCreate("Q:\\FILE.TXT", host), dos::kPathNotFound);

  // A drive mapped to a folder that is not there answers like an unmapped one, even when only its
  // root is asked for.
  PathResolver gone(FakeEnv({{"LORVANE_DRIVE_G", Host("no-such-dir")}}));
  EXPECT_EQ(gone.ResolveExisting("G:\\FILE.TXT", host), dos::kPathNotFound);
  EXPECT_EQ(gone.ResolveExisting("G:\\", host), dos::kPathNotFound);
  dos::TextWriter writer;
  EXPECT_EQ(writer.Create(gone, "G:\\NEW.TXT"), dos::kPathNotFound);
}

TEST_F(DriveC, LeadingSeparatorIsAbsoluteOnTheHost) {
  tmp.Write("abs/x.dat", "x");
  std::string dosPath = Host("abs/x.dat");
  // Turns the host's absolute path into DOS form. With no drive letter in front, the result is
  // looked up from the host's root and not below the mapped folder.
  for (char& c : dosPath) {
    if (c == '/') c = '\\';
  }
  ASSERT_EQ(dosPath[0], '\\');
  EXPECT_EQ(Resolve(dosPath), Host("abs/x.dat"));
}

TEST_F(DriveC, RelativePathsStartAtTheCurrentDirectory) {
  tmp.Write("Here/There.txt", "x");
  fs::path previous = fs::current_path();
  // The current directory belongs to the whole process. It is put back before the first ASSERT,
  // since an ASSERT that fails leaves the test at once and later tests would start in a deleted
  // folder.
  fs::current_path(tmp.path());
  std::string host;
  int err = paths.ResolveExisting("HERE\\THERE.TXT", host);
  // Made absolute while the current directory is still the temporary one; a relative result would
  // mean another file after the switch back.
  std::string hostAbs = err == 0 ? fs::absolute(host).string() : "";
  fs::current_path(previous);
  ASSERT_EQ(err, 0);
  EXPECT_TRUE(fs::equivalent(hostAbs, Host("Here/There.txt")));
}

TEST_F(DriveC, CaseInsensitiveFallbackPicksTheBytewiseSmallestMatch) {
  tmp.Write("srv/bbs/pb/FILECFG.PRO", "x");
  // Among file.ZIP, FILE.zip and File.Zip the byte-wise smallest is FILE.zip ('F' < 'f').
  tmp.Write("area/file.ZIP", "1");
  tmp.Write("area/FILE.zip", "2");
  tmp.Write("area/File.Zip", "3");

  // Each folder on the way is matched without regard to case, not just the last name.
  EXPECT_EQ(Resolve("C:\\SRV\\BBS\\PB\\FILECFG.PRO"), Host("srv/bbs/pb/FILECFG.PRO"));
  EXPECT_EQ(Resolve("C:\\SRV\\BBS\\PB\\filecfg.pro"), Host("srv/bbs/pb/FILECFG.PRO"));
  EXPECT_EQ(Resolve("C:\\AREA\\FILE.ZIP"), Host("area/FILE.zip"));
  EXPECT_EQ(Resolve("C:\\AREA\\file.zip"), Host("area/FILE.zip"));
  // An exact name wins over the smaller case-insensitive match.
  EXPECT_EQ(Resolve("C:\\AREA\\File.Zip"), Host("area/File.Zip"));
  EXPECT_EQ(Resolve("C:\\area\\file.ZIP"), Host("area/file.ZIP"));
  // Only ASCII letters fold: a CP437 accented letter must match exactly.
  tmp.Write("area/\x82T\x82.TXT", "x");
  // In CP437 0x90 is the capital of 0x82, so a match here would mean that more than ASCII was
  // folded. The T also ends the hex escape before it, which a letter from A to F would not.
  Resolve("C:\\AREA\\\x90T\x90.TXT", dos::kFileNotFound);
}

TEST_F(DriveC, ErrorNumbersOfMissingPieces) {
  tmp.Write("pb/file.txt", "x");
  // The place of the gap decides the error: a missing last name is "file not found", while a
  // missing folder before it, or a file standing where a folder should be, is "path not found".
  Resolve("C:\\PB\\MISSING.TXT", dos::kFileNotFound);
  Resolve("C:\\NODIR\\FILE.TXT", dos::kPathNotFound);
  Resolve("C:\\PB\\FILE.TXT\\INNER.TXT", dos::kPathNotFound);  // a file as a directory
  Resolve("C:\\PB\\NODIR\\DEEPER\\FILE.TXT", dos::kPathNotFound);
  Resolve("", dos::kFileNotFound);

  std::string host;
  // For a create the last name may be absent, so only the folder part can give this error.
  EXPECT_EQ(paths.ResolveForCreate("C:\\NODIR\\NEW.TXT", host), dos::kPathNotFound);
  EXPECT_EQ(paths.ResolveForCreate("C:\\PB\\FILE.TXT\\NEW.TXT", host), dos::kPathNotFound);

  // The same answers through the open paths, where the exact name is tried first.
  dos::BinaryFile file;
  EXPECT_EQ(file.OpenRead(paths, "C:\\PB\\MISSING.TXT"), dos::kFileNotFound);
  EXPECT_EQ(file.OpenRead(paths, "C:\\NODIR\\FILE.TXT"), dos::kPathNotFound);
  EXPECT_EQ(file.OpenRead(paths, "C:\\PB\\FILE.TXT\\X"), dos::kPathNotFound);
  EXPECT_EQ(file.Create(paths, "C:\\NODIR\\NEW.TXT"), dos::kPathNotFound);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(DriveC, DirectoryOpenedAsFileIsAccessDenied) {
  fs::create_directories(tmp / "pb" / "sub");
  dos::BinaryFile file;
  EXPECT_EQ(file.OpenRead(paths, "C:\\PB\\SUB"), dos::kAccessDenied);
  // The trailing separator changes nothing: the path still names the folder and the answer is the
  // same.
  EXPECT_EQ(file.OpenRead(paths, "C:\\pb\\sub\\"), dos::kAccessDenied);
  EXPECT_EQ(file.Create(paths, "C:\\PB\\SUB"), dos::kAccessDenied);
  dos::TextReader reader;
  EXPECT_EQ(reader.Open(paths, "C:\\PB\\SUB"), dos::kAccessDenied);
  dos::TextWriter writer;
  EXPECT_EQ(writer.Create(paths, "C:\\PB\\SUB"), dos::kAccessDenied);
  EXPECT_EQ(writer.Append(paths, "C:\\PB\\SUB"), dos::kAccessDenied);
}

TEST_F(DriveC, CreateOntoACaseInsensitiveMatchEmptiesItAndKeepsItsName) {
  tmp.Write("lists/AllFiles.Txt", "old contents that must go");
  {
    dos::TextWriter out;
    ASSERT_EQ(out.Create(paths, "C:\\LISTS\\ALLFILES.TXT"), 0);
    ASSERT_EQ(out.WriteLine("new"), 0);
    ASSERT_EQ(out.Close(), 0);
  }
  // A single entry shows that no ALLFILES.TXT was made beside the old file.
  EXPECT_EQ(Entries("lists"), std::vector<std::string>{"AllFiles.Txt"});
  EXPECT_EQ(TempDir::Read(tmp / "lists/AllFiles.Txt"), "new\r\n");

  // Without a match the name is kept as written.
  dos::BinaryFile file;
  ASSERT_EQ(file.Create(paths, "C:\\lists\\NewFiles.LST"), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(Entries("lists"), (std::vector<std::string>{"AllFiles.Txt", "NewFiles.LST"}));

  std::string host;
  ASSERT_EQ(paths.ResolveForCreate("C:\\LISTS\\allfiles.txt", host), 0);
  EXPECT_EQ(host, Host("lists/AllFiles.Txt"));
  // No such file exists, yet the call succeeds: it gives the path a create would use, with the
  // folder spelled as on the host and the new name as the caller wrote it.
  ASSERT_EQ(paths.ResolveForCreate("C:\\LISTS\\Other.Lst", host), 0);
  EXPECT_EQ(host, Host("lists/Other.Lst"));
}

TEST_F(DriveC, FilesCreatedAfterAScanAreFoundCaseInsensitively) {
  fs::create_directory(tmp / "dir");
  Resolve("C:\\DIR\\LATER.TXT", dos::kFileNotFound);  // scans DIR while Later.txt is absent
  dos::BinaryFile file;
  ASSERT_EQ(file.Create(paths, "C:\\DIR\\Later.txt"), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(Resolve("C:\\DIR\\LATER.TXT"), Host("dir/Later.txt"));

  // A name that sorts before the known entry takes over once created.
  ASSERT_EQ(file.Create(paths, "C:\\DIR\\LATER.txt"), 0);  // matches Later.txt: no new entry
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(Entries("dir"), std::vector<std::string>{"Later.txt"});
}

TEST_F(DriveC, RepeatedLookupsInACaseMismatchedDirectoryStayCorrect) {
  for (int i = 0; i < 50; ++i) tmp.Write("Area/f" + std::to_string(i) + ".zip", "x");
  for (int i = 0; i < 50; ++i) {
    std::string name = "C:\\AREA\\F" + std::to_string(i) + ".ZIP";
    EXPECT_EQ(Resolve(name), Host("Area/f" + std::to_string(i) + ".zip"));
  }
  // The files run from f0 to f49, so F50 is the first number without one.
  Resolve("C:\\AREA\\F50.ZIP", dos::kFileNotFound);
}

// DOS order: ASCII letters folded to upper case, then byte-wise.
std::vector<std::string> InDosOrder(std::vector<std::string> names) {
  auto folded = [](std::string s) {
    for (char& c : s) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
  };
  // Names that fold alike are ordered by their own bytes, which keeps the order fixed: A.TXT comes
  // before a.txt. Folding to upper case also puts "_" (0x5F) after Z (0x5A), so _x.arj follows
  // Z9.EXE; folding to lower case would put it before the letters.
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    std::string fa = folded(a);
    std::string fb = folded(b);
    return fa != fb ? fa < fb : a < b;
  });
  return names;
}

// Puts a folder's modification time far from now, as a change noticed later would.
void MoveFolderTime(const fs::path& dir) {
  timespec times[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
  // The times are access first, then modification. A failed ASSERT leaves only this helper, and
  // the calling test goes on.
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
}

TEST_F(DriveC, ListsTheRegularFilesOfAFolder) {
  const std::vector<std::string> files = {"b.zip", "A.TXT", "a.txt", "_x.arj", "Z9.EXE"};
  for (const std::string& f : files) tmp.Write("Area/" + f, "x");
  tmp.Write("Area/Sub/inner.txt", "x");
  ASSERT_EQ(::symlink("b.zip", Host("Area/link.zip").c_str()), 0);   // to a file: a file
  ASSERT_EQ(::symlink("Sub", Host("Area/linkdir").c_str()), 0);      // to a folder: not
  ASSERT_EQ(::symlink("nowhere", Host("Area/dangling").c_str()), 0);  // to nothing: not
  ASSERT_EQ(::mkfifo(Host("Area/pipe").c_str(), 0600), 0);
  // In order the list is A.TXT, a.txt, b.zip, link.zip, Z9.EXE, _x.arj. The subfolder, both other
  // links and the pipe are left out.
  std::vector<std::string> want = files;
  want.push_back("link.zip");
  want = InDosOrder(want);

  for (std::string_view dosDir : {"C:\\AREA", "C:\\area\\", "C:/Area/Sub/.."}) {
    std::string hostDir;
    std::vector<std::string> names;
    ASSERT_EQ(paths.ListRegularFiles(dosDir, hostDir, names), 0) << dosDir;
    // The folder comes back as the host spells it and without a trailing separator, however the
    // caller wrote it.
    EXPECT_EQ(hostDir, Host("Area")) << dosDir;
    EXPECT_EQ(names, want) << dosDir;
  }

  struct Case {
    std::string_view dosDir;
    int error;
  };
  for (const Case& c : {Case{"C:\\NOWHERE", dos::kPathNotFound},
                        Case{"C:\\AREA\\B.ZIP", dos::kPathNotFound},  // a file, not a folder
                        Case{"C:\\AREA\\NOWHERE\\DEEPER", dos::kPathNotFound},
                        Case{"Q:\\AREA", dos::kPathNotFound}, Case{"", dos::kPathNotFound}}) {
    std::string hostDir;
    // Starts with an entry so that the check below proves a failed listing empties the vector and
    // does not merely leave it alone.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(paths.ListRegularFiles(c.dosDir, hostDir, names), c.error) << c.dosDir;
    EXPECT_TRUE(names.empty()) << c.dosDir;
  }
}

TEST_F(DriveC, FolderListingComesFromTheScanTheLookupsMade) {
  tmp.Write("Area/Old.zip", "x");
  tmp.Write("Area/FILES.BBS", "x");
  EXPECT_EQ(Resolve("C:\\AREA\\OLD.ZIP"), Host("Area/Old.zip"));  // reads C: and Area
  // Taken after the look-up above has read the folders, so any later read would raise the count.
  const std::size_t reads = paths.CacheUse().folderReads;

  // Files created through the resolver are listed in their places; one put there behind its
  // back is not: the folder was not read again.
  const std::vector<std::string> created = {"New.lst", "zz.lst", "a.lst", "_u.lst", "OLD.ZIP.1"};
  for (const std::string& name : created) {
    dos::BinaryFile file;
    ASSERT_EQ(file.Create(paths, "C:\\AREA\\" + name), 0) << name;
    ASSERT_EQ(file.Close(), 0);
  }
  tmp.Write("Area/unseen.zip", "x");
  std::vector<std::string> want = created;
  want.push_back("FILES.BBS");
  want.push_back("Old.zip");

  std::string hostDir;
  std::vector<std::string> names;
  ASSERT_EQ(paths.ListRegularFiles("C:\\AREA", hostDir, names), 0);
  // Seven names: a.lst, FILES.BBS, New.lst, Old.zip, OLD.ZIP.1, zz.lst, _u.lst. The created ones
  // must be put in their sorted places, not added at the end.
  EXPECT_EQ(names, InDosOrder(want));
  EXPECT_EQ(paths.CacheUse().folderReads, reads);
  // The look-ups see the created files through the same scan.
  EXPECT_EQ(Resolve("C:\\AREA\\ZZ.LST"), Host("Area/zz.lst"));
  EXPECT_EQ(Resolve("C:\\AREA\\old.zip.1"), Host("Area/OLD.ZIP.1"));
}

// Many area folders whose names differ in case from the DOS paths, below one parent, walked
// one after another as the lister walks them: every folder is read once, and the caches stay
// within their limits.
TEST(PathResolverCache, AWalkOfManyFoldersReadsEachOnceWithinTheLimits) {
  TempDir tmp;
  constexpr int kAreas = 150;
  for (int i = 0; i < kAreas; ++i) {
    const std::string dir = "files/area" + std::to_string(i) + "/";
    tmp.Write(dir + "FILES.BBS", "x");
    tmp.Write(dir + "Data" + std::to_string(i) + ".zip", "x");
  }
  // Both folder limits, 4 and 8, are far below the 150 areas, so entries have to be dropped during
  // the walk.
  const dos::ResolverLimits limits{4, std::size_t{1} << 20, 8};
  PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}), limits);
  auto walk = [&](int i) {
    const std::string area = "C:\\FILES\\AREA" + std::to_string(i) + "\\";
    const std::string host = tmp.str() + "/files/area" + std::to_string(i) + "/";
    std::string found;
    EXPECT_EQ(paths.ResolveExisting(area + "FILES.BBS", found), 0);
    EXPECT_EQ(found, host + "FILES.BBS");
    EXPECT_EQ(paths.ResolveExisting(area + "DATA" + std::to_string(i) + ".ZIP", found), 0);
    EXPECT_EQ(found, host + "Data" + std::to_string(i) + ".zip");
    // Asked twice because a name that is absent must not cost another read of the folder; the
    // count after the walk would show it.
    EXPECT_EQ(paths.ResolveExisting(area + "MISSING.ZIP", found), dos::kFileNotFound);
    EXPECT_EQ(paths.ResolveExisting(area + "MISSING.ZIP", found), dos::kFileNotFound);
    const dos::ResolverCacheUse use = paths.CacheUse();
    EXPECT_LE(use.scannedFolders, limits.scannedFolders);
    EXPECT_LE(use.scannedBytes, limits.scannedBytes);
    EXPECT_LE(use.resolvedFolders, limits.resolvedFolders);
  };
  for (int i = 0; i < kAreas; ++i) walk(i);
  // The drive's root, "files" and each area's folder.
  EXPECT_EQ(paths.CacheUse().folderReads, std::size_t{2 + kAreas});

  // The first area's scan has long been dropped: it is read again, and right.
  walk(0);
  // One more read, 153 in all: only the first area is read again. The root and "files", needed by
  // every step of the walk, are still known.
  EXPECT_EQ(paths.CacheUse().folderReads, std::size_t{2 + kAreas + 1});
}

TEST(PathResolverCache, ScansBeyondTheByteLimitKeepOnlyTheLatest) {
  TempDir tmp;
  for (int i = 0; i < 5; ++i) tmp.Write("d" + std::to_string(i) + "/F.txt", "x");
  // A limit of one byte is less than any scan needs. The latest scan is kept all the same, so the
  // limit costs repeated reads but never a failed look-up.
  PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}), dos::ResolverLimits{64, 1, 4096});
  // The second round asks for folders whose scans were dropped in the first, and must get the same
  // answers.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 5; ++i) {
      std::string found;
      ASSERT_EQ(paths.ResolveExisting("C:\\D" + std::to_string(i) + "\\F.TXT", found), 0);
      EXPECT_EQ(found, tmp.str() + "/d" + std::to_string(i) + "/F.txt");
      EXPECT_EQ(paths.CacheUse().scannedFolders, 1u);
    }
  }
}

TEST_F(DriveC, FoldersAndFilesMadeDuringTheRunAreFound) {
  fs::create_directory(tmp / "parent");
  Resolve("C:\\PARENT\\NONE\\X.TXT", dos::kPathNotFound);  // reads parent
  Resolve("C:\\PARENT\\LATER.TXT", dos::kFileNotFound);

  // Exact names are opened without asking the scan.
  tmp.Write("parent/EXACT/X.TXT", "x");
  tmp.Write("parent/LATER.TXT", "x");
  EXPECT_EQ(Resolve("C:\\PARENT\\EXACT\\X.TXT"), Host("parent/EXACT/X.TXT"));
  EXPECT_EQ(Resolve("C:\\PARENT\\LATER.TXT"), Host("parent/LATER.TXT"));

  // Names that differ in case are found once the folder's time stamp tells of a change.
  tmp.Write("parent/none/x.txt", "x");
  tmp.Write("parent/Other.txt", "x");
  // Has to follow the two writes, since adding entries sets the folder's time again. An explicit
  // time also avoids a change so soon after the scan that the stamp looks the same.
  MoveFolderTime(tmp / "parent");
  EXPECT_EQ(Resolve("C:\\PARENT\\NONE\\X.TXT"), Host("parent/none/x.txt"));
  EXPECT_EQ(Resolve("C:\\PARENT\\OTHER.TXT"), Host("parent/Other.txt"));

  // A folder that does not change is not read again for each name it lacks.
  const std::size_t reads = paths.CacheUse().folderReads;
  // Twenty different names, so remembering the failure of one name would not be enough to keep the
  // count still.
  for (int i = 0; i < 20; ++i) Resolve("C:\\PARENT\\GONE" + std::to_string(i) + ".TXT", dos::kFileNotFound);
  Resolve("C:\\PARENT\\GONE\\X.TXT", dos::kPathNotFound);
  EXPECT_EQ(paths.CacheUse().folderReads, reads);
}

// Folder reads that fail: the open of one folder, or its reading after the first entry.
class FailingFolderReads : public dos::SystemCalls {
 public:
  FailingFolderReads(std::string folder, bool atOpen, int err)
      : folder_(std::move(folder)), atOpen_(atOpen), err_(err) {}
  DIR* OpenDir(const char* path) override {
    // Compared as text, so the folder must be given exactly as the resolver spells it when it
    // opens it.
    if (atOpen_ && path == folder_) {
      errno = err_;
      return nullptr;
    }
    DIR* d = SystemCalls::OpenDir(path);
    // Starts the count for this open folder; other folders are never entered here and read
    // normally.
    if (path == folder_) read_[d] = 0;
    return d;
  }
  dirent* ReadDir(DIR* d) override {
    auto it = read_.find(d);
    // The first call raises the count to 1 and passes through, the second raises it to 2 and
    // fails. A null result also marks the normal end of a folder, so errno alone tells the two
    // apart.
    if (it != read_.end() && ++it->second > 1) {
      errno = err_;
      return nullptr;
    }
    return SystemCalls::ReadDir(d);
  }
  int CloseDir(DIR* d) override {
    // Forgotten before the close, because a later open may get the same pointer for another
    // folder.
    read_.erase(d);
    return SystemCalls::CloseDir(d);
  }

 private:
  std::string folder_;
  bool atOpen_;
  int err_;
  std::map<DIR*, int> read_;
};

TEST_F(DriveC, AFolderThatCannotBeReadGivesItsErrorAndIsReadAgainLater) {
  tmp.Write("Area/File.txt", "x");
  tmp.Write("Area/Other.txt", "x");
  struct Case {
    const char* what;
    bool atOpen;
    int err;
    int dosError;
  };
  for (const Case& c : {Case{"open refused", true, EACCES, dos::kAccessDenied},
                        Case{"read fails", false, EIO, 31}}) {
    // A new resolver for each case, so that no scan from the case before can answer.
    PathResolver fresh(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
    std::string host;
    ASSERT_EQ(fresh.ResolveExisting("C:\\Area", host), 0) << c.what;  // exact: no read
    {
      // The failing calls are in force only inside this block, and are declared before the scope
      // so that they outlive it.
      FailingFolderReads failing(Host("Area"), c.atOpen, c.err);
      dos::SystemCallsScope scope(failing);
      // FILE.TXT differs in case from the file on the host, so the exact name misses and the
      // folder has to be read.
      EXPECT_EQ(fresh.ResolveExisting("C:\\Area\\FILE.TXT", host), c.dosError) << c.what;
      std::vector<std::string> names;
      EXPECT_EQ(fresh.ListRegularFiles("C:\\Area", host, names), c.dosError) << c.what;
      EXPECT_TRUE(names.empty()) << c.what;
    }
    // The same resolver, now with working calls. A scan that broke off after one entry must not
    // have been kept, or File.txt could stay missing.
    ASSERT_EQ(fresh.ResolveExisting("C:\\Area\\FILE.TXT", host), 0) << c.what;
    EXPECT_EQ(host, Host("Area/File.txt")) << c.what;
  }
}

TEST(PathResolverLimits, TooManyOpenFilesIsError4) {
  TempDir tmp;
  tmp.Write("F.TXT", "x");
  PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  // Only the soft limit is lowered, so it can be raised again without special rights. At 64, the
  // 100 opens below are sure to run out.
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<std::unique_ptr<dos::TextReader>> readers;
  int readerErr = 0;
  for (int i = 0; i < 100 && readerErr == 0; ++i) {
    // Each reader stays in the vector to hold its file open; the loop ends at the first error.
    readers.push_back(std::make_unique<dos::TextReader>());
    readerErr = readers.back()->Open(paths, "C:\\F.TXT");
  }
  dos::TextWriter writer;
  // All three kinds of open are tried while the descriptors are used up, and their results are
  // only stored.
  int writerErr = writer.Create(paths, "C:\\NEW.TXT");
  dos::BinaryFile block;
  int openErr = block.OpenRead(paths, "C:\\F.TXT");
  readers.clear();
  // Restored before any result is checked, with no ASSERT since the limit was lowered that could
  // skip this and leave later tests short of files.
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(readerErr, dos::kTooManyOpenFiles);
  EXPECT_EQ(writerErr, dos::kTooManyOpenFiles);
  EXPECT_EQ(openErr, dos::kTooManyOpenFiles);
}

}  // namespace
