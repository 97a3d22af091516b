#include "support/System.h"

#include <sys/stat.h>

#include <cerrno>

namespace qw {

std::uint8_t MakeDir(const ShortText& path) {
  // Built paths use "\" as separator; the host uses "/".
  char hostPath[ShortText::kCapacity + 1];
  std::size_t length = 0;
  for (char c : path.View()) {
    if (c == '\0') return 100;  // the host would cut the name there
    hostPath[length++] = c == '\\' ? '/' : c;
  }
  hostPath[length] = '\0';
  if (::mkdir(hostPath, 0777) == 0) return 1;
  // An existing directory (the only refusal callers take as success) gives 0.
  return errno == EEXIST ? 0 : 100;
}

}  // namespace qw
