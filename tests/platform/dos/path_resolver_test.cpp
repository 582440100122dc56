#include "platform/dos/path_resolver.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/binary_file.h"
#include "platform/dos/dos_error.h"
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
  std::string Resolve(std::string_view dosPath, int expectedError = 0) {
    std::string host;
    EXPECT_EQ(paths.ResolveExisting(dosPath, host), expectedError) << dosPath;
    return host;
  }
  std::vector<std::string> Entries(std::string_view dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp / dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir tmp;
  PathResolver paths;
};

TEST_F(DriveC, ResolvesExactNamesWithEitherSeparatorAndDriveForms) {
  tmp.Write("PB/Sub/File.txt", "x");
  const std::string want = Host("PB/Sub/File.txt");
  for (std::string_view dosPath :
       {"C:\\PB\\Sub\\File.txt", "C:/PB/Sub/File.txt", "C:\\PB/Sub\\File.txt", "C:PB\\Sub\\File.txt",
        "c:\\PB\\Sub\\File.txt", "C:\\\\PB\\\\Sub\\File.txt", "C:\\PB\\.\\Sub\\File.txt",
        "C:\\PB\\Nowhere\\..\\Sub\\File.txt"}) {
    EXPECT_TRUE(fs::equivalent(Resolve(dosPath), want)) << dosPath;
  }
}

TEST_F(DriveC, DriveRootWithTrailingSlashInTheMapping) {
  tmp.Write("A.TXT", "x");
  PathResolver slashed(FakeEnv({{"LORVANE_DRIVE_D", tmp.str() + "/"}}));
  std::string host;
  ASSERT_EQ(slashed.ResolveExisting("D:\\A.TXT", host), 0);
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

  PathResolver gone(FakeEnv({{"LORVANE_DRIVE_G", Host("no-such-dir")}}));
  EXPECT_EQ(gone.ResolveExisting("G:\\FILE.TXT", host), dos::kPathNotFound);
  EXPECT_EQ(gone.ResolveExisting("G:\\", host), dos::kPathNotFound);
  dos::TextWriter writer;
  EXPECT_EQ(writer.Create(gone, "G:\\NEW.TXT"), dos::kPathNotFound);
}

TEST_F(DriveC, LeadingSeparatorIsAbsoluteOnTheHost) {
  tmp.Write("abs/x.dat", "x");
  std::string dosPath = Host("abs/x.dat");
  for (char& c : dosPath) {
    if (c == '/') c = '\\';
  }
  ASSERT_EQ(dosPath[0], '\\');
  EXPECT_EQ(Resolve(dosPath), Host("abs/x.dat"));
}

TEST_F(DriveC, RelativePathsStartAtTheCurrentDirectory) {
  tmp.Write("Here/There.txt", "x");
  fs::path previous = fs::current_path();
  fs::current_path(tmp.path());
  std::string host;
  int err = paths.ResolveExisting("HERE\\THERE.TXT", host);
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

  EXPECT_EQ(Resolve("C:\\SRV\\BBS\\PB\\FILECFG.PRO"), Host("srv/bbs/pb/FILECFG.PRO"));
  EXPECT_EQ(Resolve("C:\\SRV\\BBS\\PB\\filecfg.pro"), Host("srv/bbs/pb/FILECFG.PRO"));
  EXPECT_EQ(Resolve("C:\\AREA\\FILE.ZIP"), Host("area/FILE.zip"));
  EXPECT_EQ(Resolve("C:\\AREA\\file.zip"), Host("area/FILE.zip"));
  // An exact name wins over the smaller case-insensitive match.
  EXPECT_EQ(Resolve("C:\\AREA\\File.Zip"), Host("area/File.Zip"));
  EXPECT_EQ(Resolve("C:\\area\\file.ZIP"), Host("area/file.ZIP"));
  // Only ASCII letters fold: a CP437 accented letter must match exactly.
  tmp.Write("area/\x82T\x82.TXT", "x");
  Resolve("C:\\AREA\\\x90T\x90.TXT", dos::kFileNotFound);
}

TEST_F(DriveC, ErrorNumbersOfMissingPieces) {
  tmp.Write("pb/file.txt", "x");
  Resolve("C:\\PB\\MISSING.TXT", dos::kFileNotFound);
  Resolve("C:\\NODIR\\FILE.TXT", dos::kPathNotFound);
  Resolve("C:\\PB\\FILE.TXT\\INNER.TXT", dos::kPathNotFound);  // a file as a directory
  Resolve("C:\\PB\\NODIR\\DEEPER\\FILE.TXT", dos::kPathNotFound);
  Resolve("", dos::kFileNotFound);

  std::string host;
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
  Resolve("C:\\AREA\\F50.ZIP", dos::kFileNotFound);
}

TEST(PathResolverLimits, TooManyOpenFilesIsError4) {
  TempDir tmp;
  tmp.Write("F.TXT", "x");
  PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<std::unique_ptr<dos::TextReader>> readers;
  int readerErr = 0;
  for (int i = 0; i < 100 && readerErr == 0; ++i) {
    readers.push_back(std::make_unique<dos::TextReader>());
    readerErr = readers.back()->Open(paths, "C:\\F.TXT");
  }
  dos::TextWriter writer;
  int writerErr = writer.Create(paths, "C:\\NEW.TXT");
  dos::BinaryFile block;
  int openErr = block.OpenRead(paths, "C:\\F.TXT");
  readers.clear();
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(readerErr, dos::kTooManyOpenFiles);
  EXPECT_EQ(writerErr, dos::kTooManyOpenFiles);
  EXPECT_EQ(openErr, dos::kTooManyOpenFiles);
}

}  // namespace
