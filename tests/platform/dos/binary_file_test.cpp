/*
 * Runs dos::BinaryFile against real files in a temporary folder. The fixture maps drive C: to that
 * folder through a fake environment, while host paths such as /dev/full are passed as they are.
 * Operations return 0 or a DOS error code and hand values back through reference arguments, so the
 * tests check the code before the value. Reads, writes and seeks share one file position, which
 * the order of calls in each test depends on.
 */
#include "platform/dos/binary_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dos/dos_error.h"
#include "tests/platform/dos/fake_env.h"
#include "tests/support/temp_dir.h"

namespace {

using dos_test::FakeEnv;
using testing_support::TempDir;

class Binary : public ::testing::Test {
 protected:
  // tmp is declared before paths and so exists when its folder name is read here. Swapping the two
  // members would use tmp before its construction.
  Binary() : paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}})) {}
  TempDir tmp;
  dos::PathResolver paths;
};

TEST_F(Binary, ShortReadIsError100AndSeekPastTheEndSucceeds) {
  tmp.Write("CONFIG.PRO", "0123456789");
  dos::BinaryFile f;
  ASSERT_EQ(f.OpenRead(paths, "C:\\CONFIG.PRO"), 0);
  std::array<char, 4> buf{};
  bool atEnd = true;
  ASSERT_EQ(f.AtEnd(atEnd), 0);
  EXPECT_FALSE(atEnd);
  ASSERT_EQ(f.Read(buf.data(), 4), 0);
  EXPECT_EQ(std::string(buf.data(), 4), "0123");
  // Bytes 6 to 9 are the last four of ten, so the next read ends exactly at the end and still
  // succeeds.
  ASSERT_EQ(f.Seek(6), 0);
  ASSERT_EQ(f.Read(buf.data(), 4), 0);
  EXPECT_EQ(std::string(buf.data(), 4), "6789");
  ASSERT_EQ(f.AtEnd(atEnd), 0);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(f.Read(buf.data(), 1), dos::kDiskReadError);

  // A failed read leaves the file usable: seeking back from the end works without reopening.
  ASSERT_EQ(f.Seek(8), 0);
  EXPECT_EQ(f.Read(buf.data(), 4), dos::kDiskReadError);  // 2 of 4 bytes
  ASSERT_EQ(f.Seek(1000), 0);
  ASSERT_EQ(f.AtEnd(atEnd), 0);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(f.Read(buf.data(), 1), dos::kDiskReadError);
  // A read of no bytes needs no data, so it succeeds even at position 1000 of a 10-byte file.
  EXPECT_EQ(f.Read(buf.data(), 0), 0);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(f.Close(), dos::kFileNotOpen);
}

TEST_F(Binary, FixedSizeRecordsUntilTheEnd) {
  // Three whole records of 4 bytes and a partial one: the partial read is error 100.
  tmp.Write("FILECFG.PRO", "AAAABBBBCCCCDD");
  dos::BinaryFile f;
  // The lower-case name must find FILECFG.PRO on the host, where names differ by case.
  ASSERT_EQ(f.OpenRead(paths, "C:\\filecfg.pro"), 0);
  std::uint64_t size = 0;
  ASSERT_EQ(f.Size(size), 0);
  EXPECT_EQ(size, 14u);
  std::string records;
  int err = 0;
  // With 14 bytes, the reads at 0, 4 and 8 fill whole records. At 12 two bytes remain, so AtEnd is
  // still false and the fourth read fails; the break keeps its partial data out of records.
  for (bool atEnd = false; f.AtEnd(atEnd) == 0 && !atEnd;) {
    std::array<char, 4> rec{};
    err = f.Read(rec.data(), rec.size());
    if (err != 0) break;
    records.append(rec.data(), rec.size());
  }
  EXPECT_EQ(records, "AAAABBBBCCCC");
  EXPECT_EQ(err, dos::kDiskReadError);
}

TEST_F(Binary, WriteAndReadBack) {
  dos::BinaryFile out;
  ASSERT_EQ(out.Create(paths, "C:\\SETUP.CFG"), 0);
  // The literal is split because \xFF would otherwise take "abc" as further hex digits. The length
  // is given since the first byte is zero and would end a C string at once.
  std::string bytes("\x00\x01\x1A\xFF" "abc", 7);
  ASSERT_EQ(out.Write(bytes.data(), bytes.size()), 0);
  std::uint64_t size = 0;
  ASSERT_EQ(out.Size(size), 0);
  EXPECT_EQ(size, bytes.size());
  bool atEnd = false;
  ASSERT_EQ(out.AtEnd(atEnd), 0);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(out.Flush(), 0);
  char byte = 0;
  EXPECT_EQ(out.Read(&byte, 1), dos::kAccessDenied);  // created write only
  ASSERT_EQ(out.Close(), 0);
  EXPECT_EQ(TempDir::Read(tmp / "SETUP.CFG"), bytes);

  dos::BinaryFile in;
  ASSERT_EQ(in.OpenRead(paths, "C:\\SETUP.CFG"), 0);
  EXPECT_EQ(in.Write(&byte, 1), dos::kAccessDenied);  // opened read only
  std::string back(bytes.size(), '?');
  ASSERT_EQ(in.Read(back.data(), back.size()), 0);
  EXPECT_EQ(back, bytes);
}

// Root reads every file, so as root the check runs in a child that has become "nobody".
TEST_F(Binary, UnreadableFileCannotBeOpened) {
  auto p = tmp.Write("SECRET.DAT", "x");
  ASSERT_EQ(chmod(p.c_str(), 0), 0);
  // Others must be able to enter the folder, so that the refusal comes from the file's own mode.
  ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
  auto attempt = [&] {
    dos::BinaryFile f;
    return f.OpenRead(paths, "C:\\SECRET.DAT");
  };
  if (geteuid() != 0) {
    EXPECT_EQ(attempt(), dos::kAccessDenied);
    return;
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group changes first, since a process that has given up root may no longer change it.
    // Exit code 90 keeps a failed switch apart from the result of the open.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
    // _exit skips destructors and exit handlers, so the child does not clean up what the parent
    // still uses.
    _exit(attempt());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), dos::kAccessDenied);
}

// A FIFO would wait in open() for a writer, a device would never end: only plain files are
// read, and the rest fail as files that cannot be opened, at once.
TEST_F(Binary, EntriesThatAreNoPlainFilesCannotBeOpened) {
  ASSERT_EQ(::mkfifo((tmp / "PIPE.DAT").c_str(), 0666), 0);
  std::filesystem::create_symlink("/dev/zero", tmp / "ZERO.DAT");
  std::filesystem::create_directory(tmp / "FOLDER.DAT");
  for (const char* name : {"C:\\PIPE.DAT", "C:\\ZERO.DAT", "C:\\FOLDER.DAT"}) {
    dos::BinaryFile f;
    EXPECT_EQ(f.OpenRead(paths, name), dos::kAccessDenied) << name;
    EXPECT_FALSE(f.IsOpen()) << name;
  }
}

TEST_F(Binary, WriteToAFullDiskIs101) {
  dos::BinaryFile f;
  // Linux lets /dev/full be opened but refuses each write with "no space left", which gives a full
  // disk without filling one.
  ASSERT_EQ(f.Create(paths, "/dev/full"), 0);
  char byte = 'x';
  EXPECT_EQ(f.Write(&byte, 1), dos::kDiskWriteError);
  EXPECT_EQ(f.Close(), 0);
}

TEST_F(Binary, SizeBeyond4GiB) {
  // This is 5368709123 bytes. Cut to 32 bits it would read 1073741827, so a narrow size or offset
  // shows up in the checks below.
  constexpr std::uint64_t kSize = (5ull << 30) + 3;
  auto p = tmp.Write("HUGE.BIN", "");
  // Growing the file this way stores no data where sparse files are supported; the gap reads as
  // zero bytes, hence the '\0' expected at the end.
  if (truncate(p.c_str(), static_cast<off_t>(kSize)) != 0) GTEST_SKIP() << "no sparse files here";
  dos::BinaryFile f;
  ASSERT_EQ(f.OpenRead(paths, "C:\\HUGE.BIN"), 0);
  std::uint64_t size = 0;
  ASSERT_EQ(f.Size(size), 0);
  EXPECT_EQ(size, kSize);
  ASSERT_EQ(f.Seek(kSize - 1), 0);
  char last = 'x';
  ASSERT_EQ(f.Read(&last, 1), 0);
  EXPECT_EQ(last, '\0');
  bool atEnd = false;
  ASSERT_EQ(f.AtEnd(atEnd), 0);
  EXPECT_TRUE(atEnd);
}

// Sets TZ for the life of the object.
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) {
    // The value is copied because the pointer from getenv may not survive the setenv that follows.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", tz, 1);
  }
  ~ScopedTz() {
    // An empty optional means TZ was not set at all, which is restored by unsetting it and not by
    // an empty value.
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(Binary, ModificationTimeIsLocal) {
  // 794480707 s after the epoch is Monday 6 March 1995, 09:05:07 UTC.
  auto p = tmp.Write("FILE.ZIP", "x");
  timespec times[2] = {{794480707, 0}, {794480707, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  struct Want {
    const char* tz;
    std::uint16_t day, dayOfWeek, hour;
  };
  // POSIX zones count west as positive: EST5 turns 9 o'clock into 4, and XYZ-16 adds 16 hours,
  // giving 25, so 1 o'clock on Tuesday the 7th. Days of the week count from Sunday as 0.
  for (Want w : {Want{"UTC0", 6, 1, 9}, Want{"EST5", 6, 1, 4}, Want{"XYZ-16", 7, 2, 1}}) {
    ScopedTz tz(w.tz);
    dos::BinaryFile f;
    ASSERT_EQ(f.OpenRead(paths, "C:\\FILE.ZIP"), 0);
    dos::LocalDateTime when;
    ASSERT_EQ(f.ModificationTime(when), 0);
    EXPECT_EQ(when.year, 1995) << w.tz;
    EXPECT_EQ(when.month, 3) << w.tz;
    EXPECT_EQ(when.day, w.day) << w.tz;
    EXPECT_EQ(when.dayOfWeek, w.dayOfWeek) << w.tz;
    EXPECT_EQ(when.hour, w.hour) << w.tz;
    EXPECT_EQ(when.minute, 5) << w.tz;
    EXPECT_EQ(when.second, 7) << w.tz;
  }
}

TEST_F(Binary, ClosedFileOperationsAreError103) {
  dos::BinaryFile f;
  char b = 0;
  std::uint64_t size = 0;
  bool atEnd = false;
  dos::LocalDateTime when;
  EXPECT_EQ(f.Read(&b, 1), dos::kFileNotOpen);
  EXPECT_EQ(f.Write(&b, 1), dos::kFileNotOpen);
  EXPECT_EQ(f.Seek(0), dos::kFileNotOpen);
  EXPECT_EQ(f.Size(size), dos::kFileNotOpen);
  EXPECT_EQ(f.AtEnd(atEnd), dos::kFileNotOpen);
  EXPECT_EQ(f.ModificationTime(when), dos::kFileNotOpen);
}

}  // namespace
