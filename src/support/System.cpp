#include "support/System.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/HostPath.h"

namespace qw {

std::uint8_t MakeDir(const ShortText& path) {
  // "\" becomes "/" and names lose their trailing blanks and dots, as for every file.
  HostPathBuffer hostPath;
  if (ToHostPath(path.View(), hostPath) != kNoError) return 100;
  if (::mkdir(hostPath.c_str(), 0777) == 0) return 1;
  // An existing directory (the only refusal callers take as success) gives 0.
  return errno == EEXIST ? 0 : 100;
}

}  // namespace qw
