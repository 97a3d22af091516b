#pragma once
// Files as the system uses them: open for reading, for reading and writing, for
// appending, create, seek, block read and write, close; rename, delete and directory
// making beside them. Paths are OS/2 paths (see HostPath.h), relative to the current
// directory. Every operation returns an OsCode: 0, or the OS/2 code of the failure
// (2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 6 not open, 112 disk full, 123 invalid name, ...).
//
// The system calls go through the Syscalls given at construction, so a test can make
// any of them fail.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OsCodes.h"
#include "platform/Syscalls.h"

namespace qw {

enum class SeekOrigin { Begin, Current, End };

class File {
 public:
  explicit File(Syscalls& calls = SystemCalls()) : calls_(&calls) {}
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Each open closes what the object held before. The file must exist for the first
  // three; Create makes it or empties an existing one. A directory gives 5.
  OsCode OpenRead(std::string_view path);
  // As OpenRead, for a file that must be an ordinary one (a settings or state file): a
  // FIFO, a device or a socket in its place gives 5 without waiting for a writer, so
  // that no name in the directory can block or feed the program for ever.
  OsCode OpenReadRegular(std::string_view path);
  OsCode OpenReadWrite(std::string_view path);
  // Read and write access; every write goes to the end of the file.
  OsCode OpenAppend(std::string_view path);
  OsCode Create(std::string_view path);
  // Makes a new file: 80 (file exists) when one of that name is there already, which
  // stays as it is.
  OsCode CreateNew(std::string_view path);

  // Reads up to `count` bytes at the position; `got` is less than `count` only at the
  // end of the file or when the read fails.
  OsCode Read(void* buffer, std::size_t count, std::size_t& got);
  // Writes `count` bytes at the position (the end, after OpenAppend). BytesWritten()
  // then tells how many were written: fewer than asked with code 0 is a short write,
  // which the caller reports (101 for the replay file).
  OsCode Write(const void* data, std::size_t count);
  OsCode Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  std::size_t BytesWritten() const { return bytesWritten_; }
  // Writes all `count` bytes: 0, the code of the failure, or 112 (disk full) for a write
  // that took fewer.
  OsCode WriteAll(const void* data, std::size_t count);
  OsCode WriteAll(std::string_view bytes) { return WriteAll(bytes.data(), bytes.size()); }
  // For a file opened with OpenAppend: writes all `count` bytes at its end, or none of
  // them: when they do not all go in, the part that did is cut off again, so the file
  // still ends where it ended before (an index with its last whole line, a record file
  // with its last whole record). Codes as WriteAll.
  OsCode AppendWhole(const void* data, std::size_t count);
  OsCode AppendWhole(std::string_view bytes) { return AppendWhole(bytes.data(), bytes.size()); }
  // After a Write at the end of the file that did not go in whole: cuts off the part
  // that did.
  OsCode CutOffLastWrite();
  // Writes all `count` bytes at `offset` in one positioned write, the position
  // unchanged; codes as WriteAll.
  OsCode WriteAt(std::int64_t offset, const void* data, std::size_t count);
  // Cuts the file to `size` bytes (or lengthens it with zero bytes).
  OsCode Truncate(std::int64_t size);

  // Moves the position; `position` receives the new one from the start of the file.
  OsCode Seek(std::int64_t offset, SeekOrigin origin, std::int64_t* position = nullptr);
  OsCode Size(std::int64_t& size);
  // Writes what the file holds to the disk before it is renamed into place.
  OsCode Sync();
  // The result of closing (a late write error shows here); 6 when nothing was open.
  OsCode Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  OsCode OpenWith(std::string_view path, int flags, bool regularOnly = false);

  Syscalls* calls_;
  int fd_ = -1;
  std::size_t bytesWritten_ = 0;
};

// Renames a file or directory. An existing target is never replaced: that gives 5, as
// it did on OS/2, so a caller can try the next free name.
OsCode RenameFile(std::string_view from, std::string_view to, Syscalls& calls = SystemCalls());
// As RenameFile, but an existing target gives 80 (file exists), which no other
// failure gives, so a caller can tell a name that is taken from a rename that failed.
OsCode RenameIfAbsent(std::string_view from, std::string_view to, Syscalls& calls = SystemCalls());
// Renames a file over an existing one in one step: the way a file written whole beside
// the one it replaces takes its place (the old one stays whole if this fails).
OsCode ReplaceFile(std::string_view from, std::string_view to, Syscalls& calls = SystemCalls());
// Writes a file whole: the bytes go to `path` + ".$NW", which is synced, closed (its
// result checked) and renamed over `path`. On any failure the new file is deleted and
// `path` keeps what it held. 0 or the code of the step that failed.
OsCode WriteWholeFile(std::string_view path, const void* data, std::size_t count, Syscalls& calls = SystemCalls());
inline OsCode WriteWholeFile(std::string_view path, std::string_view content, Syscalls& calls = SystemCalls()) {
  return WriteWholeFile(path, content.data(), content.size(), calls);
}
// Reads a whole ordinary file of at most `limit` bytes into `content`. 0; 2 or 3 when it
// does not exist; 5 when it is no ordinary file; 111 (buffer overflow) when it is larger
// than `limit`; another code when a read fails.
OsCode ReadWholeFile(std::string_view path, std::size_t limit, std::string& content, Syscalls& calls = SystemCalls());
// Deletes a file; a directory gives 5.
OsCode DeleteFile(std::string_view path, Syscalls& calls = SystemCalls());
// Creates one directory: 0, 5 when the name exists, 3 when the parent does not.
OsCode CreateDir(std::string_view path, Syscalls& calls = SystemCalls());
// True when a file or directory of that name exists.
bool PathExists(std::string_view path, Syscalls& calls = SystemCalls());
// What a name stands for, a symbolic link followed: nothing, an ordinary file, a
// directory, anything else (FIFO, device, socket), or a link that leads nowhere (an entry
// that PathExists does not see).
enum class EntryKind { None, File, Directory, Other, DanglingLink };
EntryKind KindOf(std::string_view path, Syscalls& calls = SystemCalls());
// The names in a directory (the current one for an empty path), "." and ".." left out: 0, or the code of the failure.
OsCode ListDirectory(std::string_view path, std::vector<std::string>& names, Syscalls& calls = SystemCalls());

}  // namespace qw
