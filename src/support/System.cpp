#include "support/System.h"

#include "platform/File.h"

namespace qw {

MakeDirResult MakeDir(std::string_view path, Syscalls& calls) {
  const OsCode code = CreateDir(path, calls);
  if (code == kNoError) return kDirMade;
  // An existing name (the only refusal callers take as success) is refused as access
  // denied, as a directory the user may not make is.
  return code == kErrorAccessDenied && PathExists(path, calls) ? kDirExisted : kDirFailed;
}

}  // namespace qw
