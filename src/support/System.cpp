#include "support/System.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/HostPath.h"

namespace qw {

MakeDirResult MakeDir(const ShortText& path) {
  // "\" becomes "/" and names lose their trailing blanks and dots, as for every file.
  HostPathBuffer hostPath;
  if (ToHostPath(path.View(), hostPath) != kNoError) return kDirFailed;
  if (::mkdir(hostPath.c_str(), 0777) == 0) return kDirMade;
  // An existing directory (the only refusal callers take as success) gives 0.
  return errno == EEXIST ? kDirExisted : kDirFailed;
}

}  // namespace qw
