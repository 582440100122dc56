// The line that follows a runtime error report: what each file service notes when it fails,
// and what that note says.
#include "platform/dos/file_failure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/binary_file.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/text_reader.h"
#include "platform/dos/text_writer.h"
#include "tests/platform/dos/fake_env.h"
#include "tests/support/as_another_user.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// One failing operation with the code it must return and the exact report line it must leave
// behind.
struct FailureCase {
  // More than a label: the test leaves drive C: unmapped when this contains "unmapped", and the
  // test's name is made from it.
  const char* what;
  int error;
  // The failing operation, on a board whose drive C: is the test's folder (when mapped).
  std::function<int(dos::PathResolver&)> operation;
  std::string line;  // "<folder>" stands for the test's folder
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

// Puts the real folder in place of each "<folder>", whose length is the 8 below. The search
// restarts at the beginning after a replacement, so the folder's own path must not contain the
// marker.
std::string Filled(std::string text, const std::string& folder) {
  for (std::size_t at = text.find("<folder>"); at != std::string::npos; at = text.find("<folder>")) {
    text.replace(at, 8, folder);
  }
  return text;
}

class FileFailureLine : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FileFailureLine, NamesTheOperationThePathsAndTheCause) {
  const FailureCase& c = GetParam();
  TempDir dir;
  dir.Write("FILES/SHORT.DAT", "12345");
  dir.Write("PLAIN.TXT", "a file, not a folder");
  // Decides from the case's label whether the environment knows drive C:. Renaming the unmapped
  // case without that word would map the drive and change its error.
  const bool mapped = std::string(c.what).find("unmapped") == std::string::npos;
  dos::PathResolver paths(dos_test::FakeEnv(mapped ? std::map<std::string, std::string, std::less<>>{
                                                         {"LORVANE_DRIVE_C", dir.str()}}
                                                   : std::map<std::string, std::string, std::less<>>{}));
  // The operation must run before the description is asked for, since failing is what leaves the
  // note. The reader or writer inside it is destroyed on return, so the note has to outlive the
  // object that failed.
  ASSERT_EQ(c.operation(paths), c.error);
  EXPECT_EQ(dos::DescribeLastFileFailure(c.error), Filled(c.line, dir.str()));
  // The note is used up: a later report of the same error without a note of its own gets none.
  EXPECT_EQ(dos::DescribeLastFileFailure(c.error), "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryCause, FileFailureLine,
    ::testing::Values(
        FailureCase{"unmapped drive", dos::kPathNotFound,
                    [](dos::PathResolver& p) {
                      dos::TextReader r;
                      return r.Open(p, "C:\\FILES\\COMM\\FILES.BBS");
                    },
                    "  opening C:\\FILES\\COMM\\FILES.BBS: drive C: is not mapped (set LORVANE_DRIVE_C)\r\n"},
        FailureCase{"missing folder", dos::kPathNotFound,
                    [](dos::PathResolver& p) {
                      dos::TextReader r;
                      // The report repeats the DOS path as typed, but the host path shows FILES as
                      // it is spelled on disk. The missing part has no spelling there and stays
                      // "comm".
                      return r.Open(p, "c:\\files\\comm\\FILES.BBS");
                    },
                    "  opening c:\\files\\comm\\FILES.BBS: the folder <folder>/FILES/comm does not exist\r\n"},
        FailureCase{"a file where a folder should be", dos::kPathNotFound,
                    [](dos::PathResolver& p) {
                      dos::BinaryFile f;
                      // PLAIN.TXT exists but cannot hold the next component, so this is a path
                      // error although no folder is missing by name.
                      return f.OpenRead(p, "C:\\PLAIN.TXT\\FILECFG.PRO");
                    },
                    "  opening C:\\PLAIN.TXT\\FILECFG.PRO: <folder>/PLAIN.TXT is not a folder\r\n"},
        FailureCase{"missing file", dos::kFileNotFound,
                    [](dos::PathResolver& p) {
                      dos::TextWriter w;
                      // Append does not create the file. The folder FILES exists, so the failure
                      // is "file not found" and the line can name the full host path.
                      return w.Append(p, "C:\\FILES\\Lorvane.LOG");
                    },
                    "  appending to C:\\FILES\\Lorvane.LOG (<folder>/FILES/Lorvane.LOG): the file does not exist\r\n"},
        FailureCase{"a folder read as a file", dos::kAccessDenied,
                    [](dos::PathResolver& p) {
                      dos::BinaryFile f;
                      return f.OpenRead(p, "C:\\FILES");
                    },
                    "  opening C:\\FILES (<folder>/FILES): it is a folder\r\n"},
        FailureCase{"a short read", dos::kDiskReadError,
                    [](dos::PathResolver& p) {
                      dos::BinaryFile f;
                      char bytes[4];
                      // The first read takes 4 of the 5 bytes. The second would need the file to
                      // reach byte 8, which is where "5 bytes, 8 needed" comes from. A failure in
                      // these first steps returns -1, so it cannot pass for the expected error.
                      if (f.OpenRead(p, "C:/files/short.dat") != 0 || f.Read(bytes, 4) != 0) return -1;
                      return f.Read(bytes, 4);
                    },
                    "  reading C:/files/short.dat (<folder>/FILES/SHORT.DAT): the file is too short (5 bytes, 8 "
                    "needed)\r\n"},
        FailureCase{"a full disk", dos::kDiskWriteError,
                    [](dos::PathResolver& p) {
                      dos::TextWriter w;
                      // WriteLine has to succeed here and the disk error to appear at Close, so a
                      // caller that ignores the result of Close would miss the lost text. The
                      // report gives /dev/full once, with no second path in brackets.
                      if (w.Create(p, "/dev/full") != 0 || w.WriteLine("a line") != 0) return -1;
                      return w.Close();
                    },
                    "  writing /dev/full: no space left on device\r\n"},
        FailureCase{"a list in a folder that is not there", dos::kPathNotFound,
                    [](dos::PathResolver& p) {
                      dos::TextWriter w;
                      // The missing folder is named, not the file: Create makes a file but not the
                      // folder above it.
                      return w.Create(p, "C:\\NOWHERE\\ALLFILES.TXT");
                    },
                    "  creating C:\\NOWHERE\\ALLFILES.TXT: the folder <folder>/NOWHERE does not exist\r\n"}),
    [](const auto& param) {
      std::string name = param.param.what;
      for (char& ch : name) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "a full
        // disk" becomes "a_full_disk".
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST(FileFailureNote, OnlyTheErrorItWasNotedForGetsTheLine) {
  dos::PathResolver paths(dos_test::FakeEnv({}));
  dos::TextReader r;
  ASSERT_EQ(r.Open(paths, "C:\\X.BBS"), dos::kPathNotFound);
  // Asking with another code yields nothing. The file is opened again afterwards, so the thread
  // check starts from a fresh note whatever this query did to the old one.
  EXPECT_EQ(dos::DescribeLastFileFailure(dos::kDiskWriteError), "");
  // A note of another thread is not this one's.
  ASSERT_EQ(r.Open(paths, "C:\\X.BBS"), dos::kPathNotFound);
  std::string elsewhere = "unset";
  // join comes before elsewhere is read, so the two threads never touch it together. The initial
  // "unset" would remain if the thread had not stored its answer.
  std::thread([&] { elsewhere = dos::DescribeLastFileFailure(dos::kPathNotFound); }).join();
  EXPECT_EQ(elsewhere, "");
  // The other thread's query must not have used up this thread's note.
  EXPECT_NE(dos::DescribeLastFileFailure(dos::kPathNotFound), "");
}

// As root every file can be opened, so the check runs as "nobody".
TEST(FileFailureNote, APermissionTheSystemRefusesIsSaidInItsWords) {
  TempDir dir;
  dir.Write("LOCKED.BBS", "x\r\n");
  // The other user has to get through the folder to reach the file; otherwise the refusal would
  // concern the folder and the line would differ.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  // With read permission for the owner alone, any other ordinary user is refused.
  std::filesystem::permissions(dir / "LOCKED.BBS", std::filesystem::perms::owner_read);
  const std::string expected = "  opening C:\\LOCKED.BBS (" + dir.str() + "/LOCKED.BBS): permission denied\r\n";
  // The outcome travels back as a number: 0 for a match, with the other values spelled out in the
  // message of the final check. Open and description run in the same call because the note belongs
  // to the thread that failed.
  const int outcome = testing_support::AsAnotherUser([&] {
    dos::PathResolver paths(dos_test::FakeEnv({{"LORVANE_DRIVE_C", dir.str()}}));
    dos::TextReader r;
    if (r.Open(paths, "C:\\LOCKED.BBS") != dos::kAccessDenied) return 2;
    return dos::DescribeLastFileFailure(dos::kAccessDenied) == expected ? 0 : 1;
  });
  EXPECT_EQ(outcome, 0) << "1: another line, 2: the open did not fail, -1: no other user";
}

}  // namespace
