#include "capture/FileRoot.h"

#include "platform/RootedPath.h"

namespace qw {

std::string_view FileRoot::Path(std::string_view relative) {
  if (root_.empty()) return relative;
  AssignRootedPath(buffer_, root_, relative);
  return buffer_;
}

}  // namespace qw
