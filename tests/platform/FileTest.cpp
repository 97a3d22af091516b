#include "platform/File.h"
#include "platform/HostPath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "ScratchDir.h"
#include "testsupport/ScriptedCalls.h"

namespace qw {
namespace {

class FileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ / name; }

  void Put(const std::string& name, const std::string& bytes) {
    File file;
    ASSERT_EQ(file.Create(Path(name)), kNoError);
    ASSERT_EQ(file.Write(bytes), kNoError);
    ASSERT_EQ(file.BytesWritten(), bytes.size());
    ASSERT_EQ(file.Close(), kNoError);
  }

  std::string Contents(const std::string& name) const {
    std::ifstream in(HostPath(Path(name)), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  ScratchDir dir_;
};

TEST_F(FileTest, CreateWriteAndReadBack) {
  Put("Moni.Ini", "ShowIP=1\r\n");
  File file;
  ASSERT_EQ(file.OpenRead(Path("Moni.Ini")), kNoError);
  std::int64_t size = 0;
  EXPECT_EQ(file.Size(size), kNoError);
  EXPECT_EQ(size, 10);
  char buffer[32] = {};
  std::size_t got = 0;
  EXPECT_EQ(file.Read(buffer, sizeof buffer, got), kNoError);
  EXPECT_EQ(std::string(buffer, got), "ShowIP=1\r\n");
  EXPECT_EQ(file.Read(buffer, sizeof buffer, got), kNoError);  // at the end: nothing, no error
  EXPECT_EQ(got, 0u);
}

TEST_F(FileTest, CreateReplacesAnExistingFile) {
  Put("a", "long old contents");
  Put("a", "new");
  EXPECT_EQ(Contents("a"), "new");
}

TEST_F(FileTest, MissingFileOrPathGivesTwoOrThree) {
  ASSERT_EQ(CreateDir(Path("BBS")), kNoError);
  File file;
  EXPECT_EQ(file.OpenRead(Path("BBS\\BID.MON")), kErrorFileNotFound);
  EXPECT_EQ(file.OpenReadWrite(Path("BBS\\BID.MON")), kErrorFileNotFound);
  EXPECT_EQ(file.OpenAppend(Path("BBS\\BID.MON")), kErrorFileNotFound);
  EXPECT_EQ(file.OpenRead(Path("NONE\\BID.MON")), kErrorPathNotFound);
  EXPECT_EQ(file.Create(Path("NONE\\BID.MON")), kErrorPathNotFound);
  Put("plain", "x");
  EXPECT_EQ(file.OpenRead(Path("plain\\BID.MON")), kErrorPathNotFound);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, ADirectoryCannotBeOpenedAsAFile) {
  ASSERT_EQ(CreateDir(Path("SPY")), kNoError);
  File file;
  EXPECT_EQ(file.OpenRead(Path("SPY")), kErrorAccessDenied);
  EXPECT_EQ(file.OpenReadWrite(Path("SPY")), kErrorAccessDenied);
  EXPECT_EQ(file.Create(Path("SPY")), kErrorAccessDenied);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, OperationsOnAClosedFileGiveInvalidHandle) {
  File file;
  char byte = 0;
  std::size_t got = 1;
  std::int64_t size = 0;
  EXPECT_EQ(file.Read(&byte, 1, got), kErrorInvalidHandle);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(file.Write("x"), kErrorInvalidHandle);
  EXPECT_EQ(file.Seek(0, SeekOrigin::End), kErrorInvalidHandle);
  EXPECT_EQ(file.Size(size), kErrorInvalidHandle);
  EXPECT_EQ(file.Close(), kErrorInvalidHandle);
}

TEST_F(FileTest, TrailingBlanksAndDotsOfEachNameAreDropped) {
  ASSERT_EQ(CreateDir(Path("BBS")), kNoError);
  ASSERT_EQ(CreateDir(Path("BBS\\ALL ")), kNoError);
  EXPECT_EQ(CreateDir(Path("BBS\\ALL")), kErrorAccessDenied);  // the same directory
  Put("BBS\\ALL \\x.Txt", "mail");
  EXPECT_EQ(Contents("BBS/ALL/x.Txt"), "mail");
  File file;
  EXPECT_EQ(file.OpenRead(Path("BBS\\ALL\\x.Txt. ")), kNoError);
  struct stat info {};
  EXPECT_NE(::stat((dir_ / "BBS/ALL ").c_str(), &info), 0);
}

TEST_F(FileTest, AppendWritesAtTheEndWhereverThePositionIs) {
  Put("Quelwick.Rpl", "ab");
  File file;
  ASSERT_EQ(file.OpenAppend(Path("Quelwick.Rpl")), kNoError);
  ASSERT_EQ(file.Seek(0, SeekOrigin::Begin), kNoError);
  ASSERT_EQ(file.Write("cd"), kNoError);
  ASSERT_EQ(file.Close(), kNoError);
  EXPECT_EQ(Contents("Quelwick.Rpl"), "abcd");
}

TEST_F(FileTest, SeekMovesThePositionForReadAndWrite) {
  Put("f", "0123456789");
  File file;
  ASSERT_EQ(file.OpenReadWrite(Path("f")), kNoError);
  std::int64_t position = -1;
  EXPECT_EQ(file.Seek(0, SeekOrigin::End, &position), kNoError);
  EXPECT_EQ(position, 10);
  EXPECT_EQ(file.Seek(-3, SeekOrigin::End, &position), kNoError);
  EXPECT_EQ(position, 7);
  char buffer[2];
  std::size_t got = 0;
  EXPECT_EQ(file.Read(buffer, 2, got), kNoError);
  EXPECT_EQ(std::string(buffer, got), "78");
  EXPECT_EQ(file.Seek(2, SeekOrigin::Begin), kNoError);
  EXPECT_EQ(file.Write("xy"), kNoError);
  EXPECT_EQ(file.Seek(1, SeekOrigin::Current, &position), kNoError);
  EXPECT_EQ(position, 5);
  EXPECT_EQ(file.Seek(-1, SeekOrigin::Begin), kErrorNegativeSeek);
  ASSERT_EQ(file.Close(), kNoError);
  EXPECT_EQ(Contents("f"), "01xy456789");
}

TEST_F(FileTest, RenameNeverReplacesTheTarget) {
  Put("$mspy$1.$$$", "message");
  Put("taken", "old");
  EXPECT_EQ(RenameFile(Path("$mspy$1.$$$"), Path("taken")), kErrorAccessDenied);
  EXPECT_EQ(Contents("taken"), "old");
  EXPECT_EQ(RenameFile(Path("$mspy$1.$$$"), Path("free ")), kNoError);
  EXPECT_EQ(Contents("free"), "message");
  EXPECT_FALSE(PathExists(Path("$mspy$1.$$$")));
  EXPECT_EQ(RenameFile(Path("gone"), Path("other")), kErrorFileNotFound);
  EXPECT_EQ(RenameFile(Path("free"), Path("NODIR\\free")), kErrorPathNotFound);
}

TEST_F(FileTest, ReplaceTakesThePlaceOfTheTarget) {
  Put("Moni.Ini.tmp", "new");
  Put("Moni.Ini", "old");
  EXPECT_EQ(ReplaceFile(Path("Moni.Ini.tmp"), Path("Moni.Ini")), kNoError);
  EXPECT_EQ(Contents("Moni.Ini"), "new");
  EXPECT_FALSE(PathExists(Path("Moni.Ini.tmp")));
  EXPECT_EQ(ReplaceFile(Path("Moni.Ini.tmp"), Path("Moni.Ini")), kErrorFileNotFound);
  EXPECT_EQ(Contents("Moni.Ini"), "new");
}

// Only an ordinary file opens with OpenReadRegular, and nothing in its place waits for a
// writer; a link that leads nowhere is an entry but no path.
TEST_F(FileTest, OpenReadRegularRefusesEverythingButAFile) {
  Put("Moni.Ini", "ShowIP=true\r\n");
  ASSERT_EQ(::mkfifo(HostPath(Path("fifo")).c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", HostPath(Path("zero")).c_str()), 0);
  ASSERT_EQ(::symlink("Moni.Ini", HostPath(Path("link")).c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", HostPath(Path("dangling")).c_str()), 0);
  ASSERT_EQ(CreateDir(Path("dir")), kNoError);
  File file;
  EXPECT_EQ(file.OpenReadRegular(Path("Moni.Ini")), kNoError);
  EXPECT_EQ(file.OpenReadRegular(Path("link")), kNoError);
  EXPECT_EQ(file.OpenReadRegular(Path("fifo")), kErrorAccessDenied);
  EXPECT_EQ(file.OpenReadRegular(Path("zero")), kErrorAccessDenied);
  EXPECT_EQ(file.OpenReadRegular(Path("dir")), kErrorAccessDenied);
  EXPECT_EQ(file.OpenReadRegular(Path("dangling")), kErrorFileNotFound);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(PathExists(Path("dangling")));
  EXPECT_EQ(KindOf(Path("dangling")), EntryKind::DanglingLink);
  EXPECT_EQ(KindOf(Path("absent")), EntryKind::None);
  EXPECT_EQ(KindOf(Path("link")), EntryKind::File);
  EXPECT_EQ(KindOf(Path("dir")), EntryKind::Directory);
  EXPECT_EQ(KindOf(Path("fifo")), EntryKind::Other);
  EXPECT_EQ(KindOf(Path("zero")), EntryKind::Other);
}

TEST_F(FileTest, RenameMovesADirectory) {
  ASSERT_EQ(CreateDir(Path("old")), kNoError);
  ASSERT_EQ(CreateDir(Path("taken")), kNoError);
  EXPECT_EQ(RenameFile(Path("old"), Path("taken")), kErrorAccessDenied);
  EXPECT_EQ(RenameFile(Path("old"), Path("new")), kNoError);
  EXPECT_TRUE(PathExists(Path("new")));
}

TEST_F(FileTest, DeleteRemovesFilesOnly) {
  Put("x.$DT", "data");
  EXPECT_EQ(DeleteFile(Path("x.$DT")), kNoError);
  EXPECT_FALSE(PathExists(Path("x.$DT")));
  EXPECT_EQ(DeleteFile(Path("x.$DT")), kErrorFileNotFound);
  EXPECT_EQ(DeleteFile(Path("NODIR\\x.$DT")), kErrorPathNotFound);
  ASSERT_EQ(CreateDir(Path("SPY")), kNoError);
  EXPECT_EQ(DeleteFile(Path("SPY")), kErrorAccessDenied);
  EXPECT_TRUE(PathExists(Path("SPY")));
}

TEST_F(FileTest, CreateDirReportsExistingAndMissingParent) {
  EXPECT_EQ(CreateDir(Path("BBS")), kNoError);
  EXPECT_EQ(CreateDir(Path("BBS")), kErrorAccessDenied);
  EXPECT_EQ(CreateDir(Path("NONE\\SUB")), kErrorPathNotFound);
  EXPECT_EQ(CreateDir(Path("BBS\\...")), kErrorInvalidName);
}

TEST_F(FileTest, MovedFileKeepsItsDescriptor) {
  File first;
  ASSERT_EQ(first.Create(Path("m")), kNoError);
  File second = std::move(first);
  EXPECT_FALSE(first.IsOpen());  // NOLINT: the moved-from state is specified
  EXPECT_EQ(second.Write("moved"), kNoError);
  EXPECT_EQ(second.Close(), kNoError);
  EXPECT_EQ(Contents("m"), "moved");
}

// Faults the file system gives rarely, through the seam.

struct OpenFault {
  int error;
  OsCode code;
};

class FileOpenFaultTest : public ::testing::TestWithParam<OpenFault> {};

TEST_P(FileOpenFaultTest, OpenFailureMapsToItsCode) {
  ScriptedCalls calls;
  calls.open = [](const char*, int, mode_t) { return -GetParam().error; };
  ScratchDir dir;
  File file(calls);
  EXPECT_EQ(file.OpenReadWrite(dir / "f"), GetParam().code);
  EXPECT_EQ(file.Create(dir / "f"), GetParam().code);
  EXPECT_FALSE(file.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FileOpenFaultTest,
    ::testing::Values(OpenFault{EMFILE, kErrorTooManyOpenFiles}, OpenFault{ENFILE, kErrorTooManyOpenFiles},
                      OpenFault{EACCES, kErrorAccessDenied}, OpenFault{EPERM, kErrorAccessDenied},
                      OpenFault{ENOSPC, kErrorDiskFull}, OpenFault{EDQUOT, kErrorDiskFull},
                      OpenFault{EROFS, kErrorWriteProtect}, OpenFault{ETXTBSY, kErrorSharingViolation},
                      OpenFault{ENAMETOOLONG, kErrorFilenameTooLong}, OpenFault{EIO, kErrorGenFailure}));

class FileFaultTest : public FileTest {
 protected:
  ScriptedCalls calls_;
};

TEST_F(FileFaultTest, DiskFullAfterPartOfAWrite) {
  bool first = true;
  calls_.write = [&](int fd, const void* data, std::size_t) -> ssize_t {
    if (!std::exchange(first, false)) return -ENOSPC;
    return calls_.SystemWrite(fd, data, 3);
  };
  File file(calls_);
  ASSERT_EQ(file.Create(Path("Quelwick.Rpl")), kNoError);
  EXPECT_EQ(file.Write("0123456789"), kErrorDiskFull);
  EXPECT_EQ(file.BytesWritten(), 3u);
  ASSERT_EQ(file.Close(), kNoError);
  EXPECT_EQ(Contents("Quelwick.Rpl"), "012");
}

TEST_F(FileFaultTest, PartialWritesAreCompleted) {
  calls_.write = [this](int fd, const void* data, std::size_t count) {
    return calls_.SystemWrite(fd, data, count < 4 ? count : 4);
  };
  File file(calls_);
  ASSERT_EQ(file.Create(Path("f")), kNoError);
  EXPECT_EQ(file.Write("0123456789"), kNoError);
  EXPECT_EQ(file.BytesWritten(), 10u);
  ASSERT_EQ(file.Close(), kNoError);
  EXPECT_EQ(Contents("f"), "0123456789");
}

TEST_F(FileFaultTest, AWriteThatTakesNothingIsShortWithoutACode) {
  calls_.write = [](int, const void*, std::size_t) -> ssize_t { return 0; };
  File file(calls_);
  ASSERT_EQ(file.Create(Path("f")), kNoError);
  EXPECT_EQ(file.Write("abc"), kNoError);
  EXPECT_EQ(file.BytesWritten(), 0u);  // the caller sees 0 < 3: its 101
}

TEST_F(FileFaultTest, ShortReadsAreContinuedAndAReadErrorIsReported) {
  Put("f", "0123456789");
  int calls = 0;
  calls_.read = [&](int fd, void* buffer, std::size_t count) -> ssize_t {
    if (++calls == 4) return -EIO;
    return calls_.SystemRead(fd, buffer, count < 3 ? count : 3);
  };
  File file(calls_);
  ASSERT_EQ(file.OpenRead(Path("f")), kNoError);
  char buffer[8];
  std::size_t got = 0;
  EXPECT_EQ(file.Read(buffer, 6, got), kNoError);  // two partial reads make one block
  EXPECT_EQ(std::string(buffer, got), "012345");
  EXPECT_EQ(file.Read(buffer, 8, got), kErrorGenFailure);
  EXPECT_EQ(got, 3u);  // what came before the error
}

TEST_F(FileFaultTest, ASyncErrorIsReported) {
  struct FailingSync : ScriptedCalls {
    int Sync(int) override { return -EIO; }
  } calls;
  File file(calls);
  EXPECT_EQ(file.Sync(), kErrorInvalidHandle);
  ASSERT_EQ(file.Create(Path("f")), kNoError);
  EXPECT_EQ(file.Sync(), kErrorGenFailure);
}

TEST_F(FileFaultTest, ACloseErrorIsReported) {
  calls_.close = [](int) { return -ENOSPC; };
  File file(calls_);
  ASSERT_EQ(file.Create(Path("f")), kNoError);
  EXPECT_EQ(file.Close(), kErrorDiskFull);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileFaultTest, AnAppendThatDoesNotGoInWholeIsCutOffAgain) {
  Put("INDEX.HTM", "line 1\r\n");
  bool first = true;
  calls_.write = [&](int fd, const void* data, std::size_t) -> ssize_t {
    if (!std::exchange(first, false)) return -ENOSPC;
    return calls_.SystemWrite(fd, data, 3);
  };
  File file(calls_);
  ASSERT_EQ(file.OpenAppend(Path("INDEX.HTM")), kNoError);
  EXPECT_EQ(file.AppendWhole("line 2\r\n"), kErrorDiskFull);
  ASSERT_EQ(file.Close(), kNoError);
  EXPECT_EQ(Contents("INDEX.HTM"), "line 1\r\n");
}

TEST_F(FileFaultTest, AWholeFileIsWrittenBesideAndRenamedOver) {
  Put("BBS.$WR", "old state");
  EXPECT_EQ(WriteWholeFile(Path("BBS.$WR"), "new", 3), kNoError);
  EXPECT_EQ(Contents("BBS.$WR"), "new");

  // A failed write or close leaves the old file and no new one beside it.
  calls_.write = [](int, const void*, std::size_t) -> ssize_t { return -ENOSPC; };
  EXPECT_EQ(WriteWholeFile(Path("BBS.$WR"), "newer", 5, calls_), kErrorDiskFull);
  calls_.write = nullptr;
  calls_.close = [](int) { return -EIO; };
  EXPECT_EQ(WriteWholeFile(Path("BBS.$WR"), "newer", 5, calls_), kErrorGenFailure);
  calls_.close = nullptr;
  EXPECT_EQ(Contents("BBS.$WR"), "new");
  std::vector<std::string> names;
  ASSERT_EQ(ListDirectory(dir_.Path(), names), kNoError);
  EXPECT_EQ(names, std::vector<std::string>{"BBS.$WR"});
}

TEST_F(FileTest, NewFilesAndRenamesNeverReplaceAndSayWhy) {
  Put("taken", "old");
  Put("from", "moved");
  File file;
  EXPECT_EQ(file.CreateNew(Path("taken")), kErrorFileExists);
  EXPECT_EQ(Contents("taken"), "old");
  EXPECT_EQ(file.CreateNew(Path("fresh")), kNoError);
  EXPECT_EQ(RenameIfAbsent(Path("from"), Path("taken")), kErrorFileExists);
  EXPECT_EQ(RenameFile(Path("from"), Path("taken")), kErrorAccessDenied);
  EXPECT_EQ(RenameIfAbsent(Path("from"), Path("free")), kNoError);
  EXPECT_EQ(Contents("free"), "moved");
}

TEST_F(FileTest, PositionedWriteLeavesThePosition) {
  File file;
  ASSERT_EQ(file.Create(Path("0000ABCD.$DT")), kNoError);
  ASSERT_EQ(file.Write("ab"), kNoError);
  EXPECT_EQ(file.WriteAt(5, "xyz", 3), kNoError);
  ASSERT_EQ(file.Write("c"), kNoError);
  ASSERT_EQ(file.Close(), kNoError);
  EXPECT_EQ(Contents("0000ABCD.$DT"), std::string("abc\0\0xyz", 8));
}

}  // namespace
}  // namespace qw
