#include "platform/PipePath.h"

#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace qw {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

std::string_view WithoutTrailingSlash(std::string_view dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  return dir;
}

// Calls `visit` with the pipe dir and each folder below it on the way to the socket.
template <typename Visit>
OsCode ForEachFolder(std::string_view pipeDir, std::string_view socketPath, Visit visit) {
  std::string_view root = WithoutTrailingSlash(pipeDir);
  if (socketPath.size() <= root.size() + 1 || socketPath.substr(0, root.size()) != root ||
      socketPath[root.size()] != '/') {
    return kErrorInvalidParameter;  // not a socket inside this pipe dir
  }
  std::string folder(root);
  if (OsCode code = visit(folder); code != kNoError) return code;
  std::size_t last = socketPath.rfind('/');
  std::size_t at = root.size() + 1;
  while (at < last) {
    std::size_t next = socketPath.find('/', at);
    folder.assign(socketPath.substr(0, next));
    if (OsCode code = visit(folder); code != kNoError) return code;
    at = next + 1;
  }
  return kNoError;
}

OsCode CheckFolder(Syscalls& calls, const std::string& folder) {
  struct stat info {};
  int result = calls.Stat(folder.c_str(), info);
  if (result == -ENOENT || result == -ENOTDIR) return kErrorPathNotFound;
  if (result < 0) return OsCodeFromErrno(-result);
  if (!S_ISDIR(info.st_mode)) return kErrorAccessDenied;
  if (info.st_uid != calls.UserId()) return kErrorAccessDenied;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return kErrorAccessDenied;
  return kNoError;
}

}  // namespace

std::string DefaultPipeDirectory() {
  if (const char* dir = std::getenv("QUELWICK_PIPE_DIR"); dir != nullptr && *dir != '\0') return dir;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    return std::string(WithoutTrailingSlash(runtime)) + "/quelwick";
  }
  return "/tmp/quelwick-" + std::to_string(::geteuid());
}

OsCode PipeSocketPath(std::string_view os2Name, std::string_view pipeDir, std::string& socketPath) {
  socketPath.clear();
  if (os2Name.size() < 6 || !IsSeparator(os2Name[0]) || !SameLetters(os2Name.substr(1, 4), "PIPE") ||
      !IsSeparator(os2Name[5]) || pipeDir.empty()) {
    return kErrorInvalidName;
  }
  std::string path(WithoutTrailingSlash(pipeDir));
  std::string_view rest = os2Name.substr(6);
  for (;;) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view part = rest.substr(0, end);
    if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string_view::npos) {
      return kErrorInvalidName;
    }
    path += '/';
    path += part;
    if (end == rest.size()) break;
    rest.remove_prefix(end + 1);
  }
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return kErrorFilenameTooLong;
  socketPath = std::move(path);
  return kNoError;
}

OsCode CheckPipeDirectories(std::string_view pipeDir, std::string_view socketPath, Syscalls& calls) {
  return ForEachFolder(pipeDir, socketPath, [&calls](const std::string& folder) { return CheckFolder(calls, folder); });
}

OsCode MakePipeDirectories(std::string_view pipeDir, std::string_view socketPath, Syscalls& calls) {
  OsCode made = ForEachFolder(pipeDir, socketPath, [&calls](const std::string& folder) -> OsCode {
    int result = calls.MakeDirectory(folder.c_str(), 0700);
    if (result == 0 || result == -EEXIST) return kNoError;
    return result == -ENOENT ? kErrorPathNotFound : OsCodeFromErrno(-result);
  });
  if (made != kNoError) return made;
  return CheckPipeDirectories(pipeDir, socketPath, calls);
}

}  // namespace qw
