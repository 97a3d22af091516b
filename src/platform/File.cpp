#include "platform/File.h"

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/HostPath.h"

namespace qw {
namespace {

// ENOENT names either the file (its directory exists: 2) or the path (3).
OsCode MissingCode(Syscalls& calls, std::string_view hostPath) {
  std::size_t slash = hostPath.rfind('/');
  std::string parent = slash == std::string_view::npos ? std::string(".")
                       : slash == 0                    ? std::string("/")
                                                       : std::string(hostPath.substr(0, slash));
  struct stat info {};
  if (calls.Stat(parent.c_str(), info) == 0 && S_ISDIR(info.st_mode)) return kErrorFileNotFound;
  return kErrorPathNotFound;
}

OsCode CodeOf(Syscalls& calls, long result, std::string_view hostPath) {
  if (result >= 0) return kNoError;
  if (result == -ENOENT) return MissingCode(calls, hostPath);
  return OsCodeFromErrno(static_cast<int>(-result));
}

}  // namespace

File::~File() {
  if (fd_ >= 0) calls_->Close(fd_);
}

File::File(File&& other) noexcept
    : calls_(other.calls_), fd_(std::exchange(other.fd_, -1)), bytesWritten_(other.bytesWritten_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) calls_->Close(fd_);
    calls_ = other.calls_;
    fd_ = std::exchange(other.fd_, -1);
    bytesWritten_ = other.bytesWritten_;
  }
  return *this;
}

OsCode File::OpenWith(std::string_view path, int flags, bool regularOnly) {
  if (fd_ >= 0) {
    calls_->Close(fd_);
    fd_ = -1;
  }
  HostPathBuffer host;
  if (OsCode code = ToHostPath(path, host); code != kNoError) return code;
  int fd = calls_->Open(host.c_str(), flags, 0666);
  if (fd < 0) {
    // Creating in a missing directory reports ENOENT too: that is the path.
    if (fd == -ENOENT && (flags & O_CREAT) != 0) return kErrorPathNotFound;
    return CodeOf(*calls_, fd, host.View());
  }
  // Linux opens a directory for reading; OS/2 refused that.
  struct stat info {};
  const int statResult = calls_->Fstat(fd, info);
  const bool refused =
      regularOnly ? statResult != 0 || !S_ISREG(info.st_mode) : statResult == 0 && S_ISDIR(info.st_mode);
  if (refused) {
    calls_->Close(fd);
    return kErrorAccessDenied;
  }
  fd_ = fd;
  return kNoError;
}

OsCode File::OpenRead(std::string_view path) { return OpenWith(path, O_RDONLY); }

// O_NONBLOCK: opening a FIFO returns at once instead of waiting for a writer; it is
// refused then. Reading a regular file does not look at the flag.
OsCode File::OpenReadRegular(std::string_view path) { return OpenWith(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, true); }

OsCode File::OpenReadWrite(std::string_view path) { return OpenWith(path, O_RDWR); }

OsCode File::OpenAppend(std::string_view path) { return OpenWith(path, O_RDWR | O_APPEND); }

OsCode File::Create(std::string_view path) { return OpenWith(path, O_RDWR | O_CREAT | O_TRUNC); }

OsCode File::CreateNew(std::string_view path) { return OpenWith(path, O_RDWR | O_CREAT | O_EXCL); }

OsCode File::Read(void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  if (fd_ < 0) return kErrorInvalidHandle;
  auto* out = static_cast<unsigned char*>(buffer);
  while (got < count) {
    ssize_t n = calls_->Read(fd_, out + got, count - got);
    if (n < 0) return OsCodeFromErrno(static_cast<int>(-n));
    if (n == 0) break;  // end of file
    got += static_cast<std::size_t>(n);
  }
  return kNoError;
}

OsCode File::Write(const void* data, std::size_t count) {
  bytesWritten_ = 0;
  if (fd_ < 0) return kErrorInvalidHandle;
  const auto* in = static_cast<const unsigned char*>(data);
  while (bytesWritten_ < count) {
    ssize_t n = calls_->Write(fd_, in + bytesWritten_, count - bytesWritten_);
    if (n < 0) return OsCodeFromErrno(static_cast<int>(-n));
    if (n == 0) break;  // nothing more goes in: a short write
    bytesWritten_ += static_cast<std::size_t>(n);
  }
  return kNoError;
}

OsCode File::WriteAll(const void* data, std::size_t count) {
  const OsCode code = Write(data, count);
  if (code != kNoError) return code;
  return bytesWritten_ == count ? kNoError : kErrorDiskFull;
}

OsCode File::AppendWhole(const void* data, std::size_t count) {
  const OsCode code = WriteAll(data, count);
  if (code != kNoError) CutOffLastWrite();
  return code;
}

OsCode File::CutOffLastWrite() {
  if (bytesWritten_ == 0) return kNoError;
  std::int64_t size = 0;
  if (const OsCode code = Size(size); code != kNoError) return code;
  const OsCode code = Truncate(size - static_cast<std::int64_t>(bytesWritten_));
  if (code == kNoError) bytesWritten_ = 0;
  return code;
}

OsCode File::WriteAt(std::int64_t offset, const void* data, std::size_t count) {
  bytesWritten_ = 0;
  if (fd_ < 0) return kErrorInvalidHandle;
  const auto* in = static_cast<const unsigned char*>(data);
  while (bytesWritten_ < count) {
    ssize_t n = calls_->WriteAt(fd_, in + bytesWritten_, count - bytesWritten_,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(bytesWritten_)));
    if (n < 0) return OsCodeFromErrno(static_cast<int>(-n));
    if (n == 0) return kErrorDiskFull;
    bytesWritten_ += static_cast<std::size_t>(n);
  }
  return kNoError;
}

OsCode File::Truncate(std::int64_t size) {
  if (fd_ < 0) return kErrorInvalidHandle;
  const int result = calls_->Truncate(fd_, static_cast<off_t>(size));
  return result < 0 ? OsCodeFromErrno(-result) : kNoError;
}

OsCode File::Seek(std::int64_t offset, SeekOrigin origin, std::int64_t* position) {
  if (fd_ < 0) return kErrorInvalidHandle;
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  off_t result = calls_->Seek(fd_, static_cast<off_t>(offset), whence);
  if (result < 0) return result == -EINVAL ? kErrorNegativeSeek : OsCodeFromErrno(static_cast<int>(-result));
  if (position != nullptr) *position = result;
  return kNoError;
}

OsCode File::Size(std::int64_t& size) {
  size = 0;
  if (fd_ < 0) return kErrorInvalidHandle;
  struct stat info {};
  if (int result = calls_->Fstat(fd_, info); result < 0) return OsCodeFromErrno(-result);
  size = info.st_size;
  return kNoError;
}

OsCode File::Sync() {
  if (fd_ < 0) return kErrorInvalidHandle;
  int result = calls_->Sync(fd_);
  return result < 0 ? OsCodeFromErrno(-result) : kNoError;
}

OsCode File::Close() {
  if (fd_ < 0) return kErrorInvalidHandle;
  int result = calls_->Close(std::exchange(fd_, -1));
  return result < 0 ? OsCodeFromErrno(-result) : kNoError;
}

OsCode RenameFile(std::string_view from, std::string_view to, Syscalls& calls) {
  const OsCode code = RenameIfAbsent(from, to, calls);
  return code == kErrorFileExists ? kErrorAccessDenied : code;
}

OsCode RenameIfAbsent(std::string_view from, std::string_view to, Syscalls& calls) {
  HostPathBuffer hostFrom;
  HostPathBuffer hostTo;
  if (OsCode code = ToHostPath(from, hostFrom); code != kNoError) return code;
  if (OsCode code = ToHostPath(to, hostTo); code != kNoError) return code;
  int result = calls.Rename(hostFrom.c_str(), hostTo.c_str());
  if (result == -EEXIST || result == -ENOTEMPTY) return kErrorFileExists;
  if (result == -ENOENT) {
    struct stat info {};
    if (calls.Lstat(hostFrom.c_str(), info) != 0) return MissingCode(calls, hostFrom.View());
    return kErrorPathNotFound;  // the source is there: the target's directory is not
  }
  return CodeOf(calls, result, hostFrom.View());
}

OsCode ReplaceFile(std::string_view from, std::string_view to, Syscalls& calls) {
  HostPathBuffer hostFrom;
  HostPathBuffer hostTo;
  if (OsCode code = ToHostPath(from, hostFrom); code != kNoError) return code;
  if (OsCode code = ToHostPath(to, hostTo); code != kNoError) return code;
  return CodeOf(calls, calls.Replace(hostFrom.c_str(), hostTo.c_str()), hostFrom.View());
}

OsCode WriteWholeFile(std::string_view path, const void* data, std::size_t count, Syscalls& calls) {
  std::string fresh(path);
  fresh.append(".$NW");
  File file(calls);
  OsCode code = file.Create(fresh);
  if (code != kNoError) return code;
  code = file.WriteAll(data, count);
  if (code == kNoError) code = file.Sync();
  const OsCode closed = file.Close();
  if (code == kNoError) code = closed;
  if (code == kNoError) code = ReplaceFile(fresh, path, calls);
  if (code != kNoError) DeleteFile(fresh, calls);
  return code;
}

OsCode ReadWholeFile(std::string_view path, std::size_t limit, std::string& content, Syscalls& calls) {
  content.clear();
  File file(calls);
  if (const OsCode code = file.OpenReadRegular(path); code != kNoError) return code;
  char buffer[4096];
  for (;;) {
    std::size_t got = 0;
    const OsCode code = file.Read(buffer, sizeof buffer, got);
    if (code != kNoError) return code;
    if (got == 0) break;
    if (content.size() + got > limit) return kErrorBufferOverflow;
    content.append(buffer, got);
  }
  return kNoError;
}

OsCode DeleteFile(std::string_view path, Syscalls& calls) {
  HostPathBuffer host;
  if (OsCode code = ToHostPath(path, host); code != kNoError) return code;
  return CodeOf(calls, calls.Unlink(host.c_str()), host.View());
}

OsCode CreateDir(std::string_view path, Syscalls& calls) {
  HostPathBuffer host;
  if (OsCode code = ToHostPath(path, host); code != kNoError) return code;
  int result = calls.MakeDirectory(host.c_str(), 0777);
  if (result == -EEXIST) return kErrorAccessDenied;
  if (result == -ENOENT) return kErrorPathNotFound;
  return CodeOf(calls, result, host.View());
}

bool PathExists(std::string_view path, Syscalls& calls) {
  HostPathBuffer host;
  if (ToHostPath(path, host) != kNoError) return false;
  struct stat info {};
  return calls.Stat(host.c_str(), info) == 0;
}

EntryKind KindOf(std::string_view path, Syscalls& calls) {
  HostPathBuffer host;
  if (ToHostPath(path, host) != kNoError) return EntryKind::None;
  struct stat info {};
  if (calls.Stat(host.c_str(), info) != 0)
    return calls.Lstat(host.c_str(), info) == 0 ? EntryKind::DanglingLink : EntryKind::None;
  if (S_ISREG(info.st_mode)) return EntryKind::File;
  return S_ISDIR(info.st_mode) ? EntryKind::Directory : EntryKind::Other;
}

}  // namespace qw

namespace qw {

OsCode ListDirectory(std::string_view path, std::vector<std::string>& names, Syscalls& calls) {
  HostPathBuffer host;
  if (OsCode code = ToHostPath(path.empty() ? std::string_view(".") : path, host); code != kNoError) return code;
  const int result = calls.ListDirectory(host.c_str(), names);
  return result < 0 ? OsCodeFromErrno(-result) : kNoError;
}

}  // namespace qw
