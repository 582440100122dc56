// Outputs are written aside and put in place of the old file at Close; where that could do
// what rewriting the file in place could not, or lose what the rewrite keeps, they are
// written in place or fail as the rewrite would.
#include "platform/dos/replacing_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dos/binary_file.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/text_writer.h"
#include "tests/support/failing_calls.h"
#include "tests/platform/dos/fake_env.h"
#include "tests/support/as_another_user.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Call;
using testing_support::FailingCalls;
using dos_test::FakeEnv;
using testing_support::AsAnotherUser;
using testing_support::TempDir;

// One extended attribute of a file: its value, when the file has it.
struct Attribute {
  bool present = false;
  std::string value;
  bool operator==(const Attribute&) const = default;
  friend void PrintTo(const Attribute& a, std::ostream* out) {
    *out << (a.present ? "\"" + a.value + "\"" : std::string("(none)"));
  }
};
Attribute AttributeOf(const fs::path& file, const char* name) {
  char buffer[4096];
  ssize_t size = ::getxattr(file.c_str(), name, buffer, sizeof buffer);
  if (size < 0) return {};
  return {true, std::string(buffer, static_cast<std::size_t>(size))};
}
bool SetAttribute(const fs::path& file, const char* name, const std::string& value) {
  return ::setxattr(file.c_str(), name, value.data(), value.size(), 0) == 0;
}

// A POSIX ACL in the kernel's own form, the value of system.posix_acl_*: version 2, then each
// entry's tag, permissions and id, little-endian, in the order of the tags.
struct AclEntry {
  std::uint16_t tag, permissions;
  std::uint32_t id;
};
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;
std::string Acl(std::initializer_list<AclEntry> entries) {
  std::string bytes;
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const AclEntry& e : entries) {
    put(e.tag, 2);
    put(e.permissions, 2);
    put(e.id, 4);
  }
  return bytes;
}

class Replacing : public ::testing::Test {
 protected:
  Replacing() : paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}})) {}
  std::string Contents(std::string_view name) const { return TempDir::Read(tmp / name); }
  std::string Temporary(std::string_view name) const {
    return dos::TemporaryNameFor((tmp / name).string());
  }
  static mode_t Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  // Creates name, writes text, closes: the DOS error of the first step that fails.
  int Rewrite(std::string_view name, std::string_view text) {
    dos::TextWriter out;
    if (int err = out.Create(paths, "C:\\" + std::string(name))) return err;
    if (int err = out.Write(text)) return err;
    return out.Close();
  }
  TempDir tmp;
  dos::PathResolver paths;
};

TEST(TemporaryName, IsAHiddenNameBesideTheFileThatNamesThisProcess) {
  const std::string pid = std::to_string(::getpid());
  EXPECT_EQ(dos::TemporaryNameFor("/bbs/lists/ALLFILES.TXT"), "/bbs/lists/.ALLFILES.TXT." + pid + "-0.partial");
  EXPECT_EQ(dos::TemporaryNameFor("ALLFILES.TXT", 3), ".ALLFILES.TXT." + pid + "-3.partial");
}

TEST_F(Replacing, OldFileStaysWholeUntilClose) {
  tmp.Write("LIST.TXT", "old list\r\n");
  dos::TextWriter out;
  ASSERT_EQ(out.Create(paths, "C:\\LIST.TXT"), 0);
  ASSERT_EQ(out.WriteLine("new list"), 0);
  ASSERT_EQ(out.Flush(), 0);
  EXPECT_EQ(Contents("LIST.TXT"), "old list\r\n");
  EXPECT_EQ(TempDir::Read(Temporary("LIST.TXT")), "new list\r\n");
  ASSERT_EQ(out.Close(), 0);
  EXPECT_EQ(Contents("LIST.TXT"), "new list\r\n");
  EXPECT_FALSE(fs::exists(Temporary("LIST.TXT")));
}

// An output dropped before its end leaves the old file; so does a writer destroyed without
// Close in a binary file's case, where Discard is the way out.
TEST_F(Replacing, DiscardKeepsTheOldFileAndRemovesTheNewOne) {
  tmp.Write("SETUP.CFG", "old");
  dos::BinaryFile out;
  ASSERT_EQ(out.Create(paths, "C:\\SETUP.CFG"), 0);
  ASSERT_EQ(out.Write("new", 3), 0);
  out.Discard();
  EXPECT_EQ(Contents("SETUP.CFG"), "old");
  EXPECT_FALSE(fs::exists(Temporary("SETUP.CFG")));
}

// A process that has ended, and so cannot own a temporary file any more.
pid_t GonePid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// The first output into a folder clears it of what killed runs left, whatever their names'
// files; the temporaries of a live process, and files that only look alike, stay.
TEST_F(Replacing, LeftoversOfKilledRunsGoFromEveryFolderWrittenInto) {
  const std::string gone = std::to_string(GonePid());
  const std::string live = std::to_string(::getppid());
  tmp.Write("LIST.TXT", "old");
  const std::vector<std::string> leftovers = {
      ".LIST.TXT." + gone + "-0.partial",       // a list of a killed run
      ".area-0009.html." + gone + "-1.partial",  // a page this run will not write
      ".index.html." + gone + "-0.tmp",          // a page of an older version
      ".LIST.TXT.partial",                       // the one name of an older version
  };
  const std::vector<std::string> others = {
      ".LIST.TXT." + live + "-0.partial",  // a run that is still at work
      "LIST.TXT." + gone + "-0.partial",   // not hidden: not one of ours
      ".notes." + gone + ".partial",       // no attempt number
      "." + gone + "-0.partial",           // no name before the number
  };
  for (const std::string& name : leftovers) tmp.Write(name, "half a file");
  for (const std::string& name : others) tmp.Write(name, "someone's file");
  ASSERT_EQ(Rewrite("LIST.TXT", "new"), 0);
  EXPECT_EQ(Contents("LIST.TXT"), "new");
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(tmp / name)) << name;
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(tmp / name)) << name;
}

// A link planted under the temporary name must not carry the text to its target.
TEST_F(Replacing, LinkUnderTheTemporaryNameIsNotWrittenThrough) {
  fs::path victim = tmp.Write("VICTIM.DAT", "precious");
  fs::create_symlink(victim, Temporary("LIST.TXT"));
  ASSERT_EQ(Rewrite("LIST.TXT", "new"), 0);
  EXPECT_EQ(Contents("LIST.TXT"), "new");
  EXPECT_EQ(Contents("VICTIM.DAT"), "precious");
  EXPECT_FALSE(fs::is_symlink(Temporary("LIST.TXT")));
}

TEST_F(Replacing, ModeOfTheOldFileIsKept) {
  fs::path list = tmp.Write("LIST.TXT", "old");
  ASSERT_EQ(::chmod(list.c_str(), 0640), 0);
  ASSERT_EQ(Rewrite("LIST.TXT", "new"), 0);
  EXPECT_EQ(Mode(list), 0640u);
  // A new file gets what the umask leaves of 0666, as a plain create gives.
  mode_t mask = ::umask(022);
  ASSERT_EQ(Rewrite("FRESH.TXT", "x"), 0);
  ::umask(mask);
  EXPECT_EQ(Mode(tmp / "FRESH.TXT"), 0644u);
}

// The rewrite would have written the link's target; so does the replacement, in the target's
// folder, and the link stays a link.
TEST_F(Replacing, LinkedOutputHasItsTargetReplaced) {
  fs::path target = tmp.Write("real/TARGET.TXT", "old");
  fs::create_symlink(target, tmp / "LIST.TXT");
  ASSERT_EQ(Rewrite("LIST.TXT", "new"), 0);
  EXPECT_TRUE(fs::is_symlink(tmp / "LIST.TXT"));
  EXPECT_EQ(TempDir::Read(target), "new");
  EXPECT_FALSE(fs::exists(dos::TemporaryNameFor(target.string())));
  EXPECT_FALSE(fs::exists(Temporary("LIST.TXT")));
}

ino_t Inode(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A list that a web server reads through an ACL, or that carries a note of the sysop's, keeps
// them when the new file takes its place.
TEST_F(Replacing, ExtendedAttributesAndAnAccessAclAreKept) {
  fs::path list = tmp.Write("LIST.TXT", "old");
  if (!SetAttribute(list, "user.origin", "nightly mirror")) GTEST_SKIP() << "no user attributes here";
  ASSERT_TRUE(SetAttribute(list, "user.empty", ""));
  const std::string acl = Acl({{kUserObj, 6, kNoId}, {kUser, 4, 65534}, {kGroupObj, 4, kNoId},
                               {kMask, 4, kNoId}, {kOther, 0, kNoId}});
  const bool withAcl = SetAttribute(list, "system.posix_acl_access", acl);
  const Attribute aclBefore = AttributeOf(list, "system.posix_acl_access");
  const mode_t modeBefore = Mode(list);
  const ino_t inodeBefore = Inode(list);

  ASSERT_EQ(Rewrite("LIST.TXT", "new"), 0);
  EXPECT_EQ(Contents("LIST.TXT"), "new");
  EXPECT_NE(Inode(list), inodeBefore) << "the file was rewritten in place, not replaced";
  EXPECT_EQ(AttributeOf(list, "user.origin"), (Attribute{true, "nightly mirror"}));
  EXPECT_EQ(AttributeOf(list, "user.empty"), (Attribute{true, ""}));
  EXPECT_EQ(Mode(list), modeBefore);
  if (withAcl) {
    EXPECT_EQ(modeBefore, 0640u);  // an ACL's mask stands in the group bits
    EXPECT_EQ(AttributeOf(list, "system.posix_acl_access"), aclBefore);
  }
}

// The folder's default ACL would give the new file an ACL the old one never had.
TEST_F(Replacing, AclThatOnlyTheFolderWouldGiveIsNotAdded) {
  fs::path list = tmp.Write("LIST.TXT", "old");
  ASSERT_EQ(::chmod(list.c_str(), 0600), 0);
  const std::string folderDefault = Acl({{kUserObj, 7, kNoId}, {kUser, 6, 65534}, {kGroupObj, 5, kNoId},
                                         {kMask, 7, kNoId}, {kOther, 5, kNoId}});
  if (!SetAttribute(tmp.path(), "system.posix_acl_default", folderDefault)) GTEST_SKIP() << "no ACLs here";
  ASSERT_EQ(Rewrite("FRESH.TXT", "x"), 0);
  ASSERT_TRUE(AttributeOf(tmp / "FRESH.TXT", "system.posix_acl_access").present)
      << "a new file in the folder should take its default ACL";

  ASSERT_EQ(Rewrite("LIST.TXT", "new"), 0);
  EXPECT_EQ(Contents("LIST.TXT"), "new");
  EXPECT_FALSE(AttributeOf(list, "system.posix_acl_access").present);
  EXPECT_EQ(Mode(list), 0600u);
}

// A program's file capabilities (here CAP_NET_BIND_SERVICE, in the kernel's revision-2
// form) do not pass to the new file, as writing the old one in place drops them too. The
// new file stays empty: the kernel itself drops them at a file's first write.
TEST_F(Replacing, FileCapabilitiesAreNotCarriedOver) {
  fs::path list = tmp.Write("LIST.TXT", "old");
  std::string capability;
  for (std::uint32_t word : {0x02000000u, 1u << 10, 0u, 0u, 0u}) {
    for (int i = 0; i < 4; ++i) capability += static_cast<char>((word >> (8 * i)) & 0xFF);
  }
  if (!SetAttribute(list, "security.capability", capability)) GTEST_SKIP() << "setting capabilities needs root";
  const ino_t inodeBefore = Inode(list);
  ASSERT_EQ(Rewrite("LIST.TXT", ""), 0);
  EXPECT_EQ(Contents("LIST.TXT"), "");
  EXPECT_NE(Inode(list), inodeBefore);
  EXPECT_FALSE(AttributeOf(list, "security.capability").present);
}

// A rename would split a file with several names; the rewrite changes what all of them see.
TEST_F(Replacing, FileWithSeveralNamesIsWrittenInPlace) {
  fs::path list = tmp.Write("LIST.TXT", "old");
  fs::create_hard_link(list, tmp / "OTHER.TXT");
  ASSERT_EQ(Rewrite("LIST.TXT", "new"), 0);
  EXPECT_EQ(Contents("OTHER.TXT"), "new");
  EXPECT_EQ(fs::hard_link_count(list), 2u);
}

// Rewritten in place only at the end: until then the text waits in an unnamed file, so a
// list given up half-way (a failed run) leaves the old text under every name, and no file
// is added to the folder.
TEST_F(Replacing, InPlaceRewriteWaitsForTheEndAndOneGivenUpLeavesTheOldText) {
  fs::path list = tmp.Write("LIST.TXT", "old");
  fs::create_hard_link(list, tmp / "OTHER.TXT");
  const std::string big(3 * dos::TextWriter::kLargeBlockSize, 'n');
  {
    dos::TextWriter out;
    ASSERT_EQ(out.Create(paths, "C:\\LIST.TXT"), 0);
    ASSERT_EQ(out.Write(big), 0);
    ASSERT_EQ(out.Flush(), 0);
    EXPECT_EQ(Contents("LIST.TXT"), "old");
    EXPECT_EQ(fs::hard_link_count(list), 2u);
  }
  EXPECT_EQ(Contents("LIST.TXT"), "old");
  EXPECT_EQ(Contents("OTHER.TXT"), "old");
  ASSERT_EQ(Rewrite("LIST.TXT", big), 0);
  EXPECT_EQ(Contents("OTHER.TXT"), big);
  EXPECT_EQ(Inode(list), Inode(tmp / "OTHER.TXT"));
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), {}), 2);
}

TEST_F(Replacing, CharacterDeviceIsWrittenDirectlyAndAFifoIsRefused) {
  dos::TextWriter null;
  ASSERT_EQ(null.Create(paths, "/dev/null"), 0);
  ASSERT_EQ(null.WriteLine("gone"), 0);
  ASSERT_EQ(null.Close(), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  ASSERT_EQ(::mkfifo((tmp / "PIPE.TXT").c_str(), 0666), 0);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Rewrite("PIPE.TXT", "x"), dos::kAccessDenied);
  dos::BinaryFile binary;
  EXPECT_EQ(binary.Create(paths, "C:\\PIPE.TXT"), dos::kAccessDenied);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_TRUE(fs::is_fifo(tmp / "PIPE.TXT"));
}

// The cases where only a user without root's rights sees the difference. tmp is opened to
// everyone so that such a user reaches the files at all.
class ReplacingAsAnotherUser : public Replacing {
 protected:
  ReplacingAsAnotherUser() { ::chmod(tmp.path().c_str(), 0777); }
  fs::path OwnedFile(std::string_view name, mode_t mode) {
    fs::path p = tmp.Write(name, "old");
    if (testing_support::IsRoot()) {
      EXPECT_EQ(::chown(p.c_str(), testing_support::kNobody, testing_support::kNobody), 0) << p;
    }
    ::chmod(p.c_str(), mode);
    return p;
  }
};

// A file this user may not write fails as the rewrite would: error 5, old bytes kept.
TEST_F(ReplacingAsAnotherUser, FileThisUserMayNotWriteFailsAsTheRewrite) {
  OwnedFile("READONLY.TXT", 0444);
  EXPECT_EQ(AsAnotherUser([&] { return Rewrite("READONLY.TXT", "new"); }), dos::kAccessDenied);
  EXPECT_EQ(Contents("READONLY.TXT"), "old");
  EXPECT_FALSE(fs::exists(Temporary("READONLY.TXT")));
  if (!testing_support::IsRoot()) GTEST_SKIP() << "another user's file needs root to make";
  fs::path rootsFile = tmp.Write("ROOTS.TXT", "old");
  ASSERT_EQ(::chmod(rootsFile.c_str(), 0600), 0);
  EXPECT_EQ(AsAnotherUser([&] { return Rewrite("ROOTS.TXT", "new"); }), dos::kAccessDenied);
  EXPECT_EQ(Contents("ROOTS.TXT"), "old");
  EXPECT_FALSE(fs::exists(Temporary("ROOTS.TXT")));
}

// A folder that takes no new file but holds a writable output: written in place, as before.
TEST_F(ReplacingAsAnotherUser, ReadOnlyFolderWithAWritableFileIsWrittenInPlace) {
  fs::path list = OwnedFile("LIST.TXT", 0644);
  ASSERT_EQ(::chmod(tmp.path().c_str(), 0555), 0);
  EXPECT_EQ(AsAnotherUser([&] { return Rewrite("LIST.TXT", "new"); }), 0);
  ::chmod(tmp.path().c_str(), 0755);
  EXPECT_EQ(Contents("LIST.TXT"), "new");
  EXPECT_EQ(Mode(list), 0644u);
}

// Another user's file that this user may write (a shared group file): a replacement would
// change its owner, so it is written in place.
TEST_F(ReplacingAsAnotherUser, OwnerThatCannotBeKeptMeansWritingInPlace) {
  if (!testing_support::IsRoot()) GTEST_SKIP() << "another user's file needs root to make";
  fs::path shared = tmp.Write("SHARED.TXT", "old");
  ASSERT_EQ(::chmod(shared.c_str(), 0666), 0);
  EXPECT_EQ(AsAnotherUser([&] { return Rewrite("SHARED.TXT", "new"); }), 0);
  EXPECT_EQ(Contents("SHARED.TXT"), "new");
  struct stat st {};
  ASSERT_EQ(::stat(shared.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_FALSE(fs::exists(Temporary("SHARED.TXT")));
}

// A replacement that could not take the old file's owner or mode would change them: the
// file is written in place instead, the same file (inode) as before. (A file of this user's
// own needs no fchown: only another owner tells the failure.)
TEST_F(Replacing, OwnerModeOrAttributeThatCannotBeSetMeansWritingInPlace) {
  for (Call call : {Call::kFchown, Call::kFchmod, Call::kFsetxattr}) {
    if (call == Call::kFchown && !testing_support::IsRoot()) continue;
    fs::path list = tmp.Write("LIST.TXT", "old");
    if (call == Call::kFchown) {
      ASSERT_EQ(::chown(list.c_str(), testing_support::kNobody, testing_support::kNobody), 0);
    }
    if (call == Call::kFsetxattr && !SetAttribute(list, "user.origin", "nightly mirror")) continue;
    struct stat before {};
    ASSERT_EQ(::stat(list.c_str(), &before), 0);
    FailingCalls calls(call, EPERM);
    {
      dos::SystemCallsScope scope(calls);
      EXPECT_EQ(Rewrite("LIST.TXT", "new"), 0) << testing_support::CallName(call);
    }
    EXPECT_GT(calls.failures(), 0) << testing_support::CallName(call);
    struct stat after {};
    ASSERT_EQ(::stat(list.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << testing_support::CallName(call);
    EXPECT_EQ(Contents("LIST.TXT"), "new");
    if (call == Call::kFsetxattr) {
      EXPECT_EQ(AttributeOf(list, "user.origin"), (Attribute{true, "nightly mirror"}));
    }
    EXPECT_FALSE(fs::exists(Temporary("LIST.TXT")));
  }
}

// A system call of the replacement fails: the error the rewrite gives, and what stays.
struct CallFailure {
  Call call;
  int error;
  const char* pathEnd;  // narrows open and rename
  int createError;      // what Create gives
  int closeError;       // what Close gives, when Create succeeded
  const char* after;    // LIST.TXT afterwards
};

class ReplacingUnderFailure : public Replacing, public ::testing::WithParamInterface<CallFailure> {};

TEST_P(ReplacingUnderFailure, GivesTheRewritesErrorAndKeepsWhatItShould) {
  const CallFailure& c = GetParam();
  tmp.Write("LIST.TXT", "old");
  FailingCalls calls(c.call, c.error, c.pathEnd);
  int createError = 0;
  int closeError = 0;
  {
    dos::SystemCallsScope scope(calls);
    dos::TextWriter out;
    createError = out.Create(paths, "C:\\LIST.TXT");
    if (createError == 0) {
      EXPECT_EQ(out.Write("new"), 0);  // only buffered
      closeError = out.Close();
    }
  }
  EXPECT_GT(calls.failures(), 0) << testing_support::CallName(c.call);
  EXPECT_EQ(createError, c.createError);
  EXPECT_EQ(closeError, c.closeError);
  EXPECT_EQ(Contents("LIST.TXT"), c.after);
  EXPECT_FALSE(fs::exists(Temporary("LIST.TXT")));
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, ReplacingUnderFailure,
    ::testing::Values(
        // The old file refuses writing: the rewrite's own error, nothing touched.
        CallFailure{Call::kOpen, EACCES, "/LIST.TXT", dos::kAccessDenied, 0, "old"},
        CallFailure{Call::kOpen, EROFS, "/LIST.TXT", dos::kAccessDenied, 0, "old"},
        // No new file in the folder (permissions, quota): written in place instead.
        CallFailure{Call::kOpen, EACCES, ".partial", 0, 0, "new"},
        CallFailure{Call::kOpen, EDQUOT, ".partial", 0, 0, "new"},
        // A full disk, or a full quota, fails as any write does: the old file stays whole.
        CallFailure{Call::kWrite, ENOSPC, "", 0, dos::kDiskWriteError, "old"},
        CallFailure{Call::kWrite, EDQUOT, "", 0, dos::kDiskWriteError, "old"},
        // A close that fails (a full disk told late): the new text is not put in place.
        CallFailure{Call::kClose, EIO, "", 0, dos::kDiskWriteError, "old"},
        // The rename itself fails: its error, the old file whole, the new one gone.
        CallFailure{Call::kRename, EIO, "", 0, 31, "old"},
        CallFailure{Call::kRename, EXDEV, "", 0, 17, "old"}),
    [](const auto& param) {
      return std::string(testing_support::CallName(param.param.call)) + "_" + std::to_string(param.index);
    });

// A disk with room for part of a long list: the write that crosses the limit is taken in
// part, the rest is refused, and nothing frees room later. Optionally the folder takes no
// new file, so the text waits in an unnamed file to be copied into the old one.
class DiskWithRoomFor final : public dos::SystemCalls {
 public:
  DiskWithRoomFor(std::size_t room, bool folderTakesNoNewFile)
      : room_(room), noNewFile_(folderTakesNoNewFile) {}
  int Open(const char* path, int flags, mode_t mode) override {
    if (noNewFile_ && std::string_view(path).ends_with(".partial")) {
      errno = EACCES;
      return -1;
    }
    return SystemCalls::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t count) override {
    if (room_ == 0) {
      errno = ENOSPC;
      return -1;
    }
    count = std::min(count, room_);
    room_ -= count;
    return SystemCalls::Write(fd, buffer, count);
  }

 private:
  std::size_t room_;
  bool noNewFile_;
};

// The last good list outlives a run that fills the disk, however far the new one got and
// however it was waiting to replace the old one; a list that was not there stays absent.
TEST_F(Replacing, FullDiskFailsTheListAndKeepsTheOldOneWhole) {
  std::string text;
  for (int i = 0; text.size() < 3 * dos::TextWriter::kLargeBlockSize; ++i) text += "entry " + std::to_string(i) + "\r\n";
  const std::string old = "the last good list\r\n";
  for (bool noNewFile : {false, true}) {
    for (std::size_t room : {std::size_t{0}, std::size_t{5000}, dos::TextWriter::kLargeBlockSize + 1000}) {
      SCOPED_TRACE(std::string(noNewFile ? "in place" : "renamed") + ", room " + std::to_string(room));
      tmp.Write("LIST.TXT", old);
      struct stat before {};
      ASSERT_EQ(::stat((tmp / "LIST.TXT").c_str(), &before), 0);
      {
        DiskWithRoomFor calls(room, noNewFile);
        dos::SystemCallsScope scope(calls);
        EXPECT_EQ(Rewrite("LIST.TXT", text), dos::kDiskWriteError);
        EXPECT_EQ(Rewrite("NEW.TXT", text), dos::kDiskWriteError);
      }
      EXPECT_EQ(Contents("LIST.TXT"), old);
      struct stat after {};
      ASSERT_EQ(::stat((tmp / "LIST.TXT").c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_FALSE(fs::exists(Temporary("LIST.TXT")));
      EXPECT_FALSE(fs::exists(tmp / "NEW.TXT"));
      EXPECT_FALSE(fs::exists(Temporary("NEW.TXT")));
    }
  }
}

// Writing in place empties the old file first; when that fails, its error, nothing written.
TEST_F(Replacing, InPlaceRewriteThatCannotEmptyTheFileFails) {
  tmp.Write("LIST.TXT", "old");
  struct TwoFailures final : dos::SystemCalls {
    int Open(const char* path, int flags, mode_t mode) override {
      if (std::string_view(path).ends_with(".partial")) {
        errno = EACCES;
        return -1;
      }
      return SystemCalls::Open(path, flags, mode);
    }
    int Ftruncate(int, off_t) override {
      errno = EIO;
      return -1;
    }
  } calls;
  dos::SystemCallsScope scope(calls);
  EXPECT_EQ(Rewrite("LIST.TXT", "new"), 31);
  EXPECT_EQ(Contents("LIST.TXT"), "old");
}

}  // namespace
