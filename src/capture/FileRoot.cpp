#include "capture/FileRoot.h"

namespace qw {

std::string_view FileRoot::Path(std::string_view relative) {
  if (root_.empty()) return relative;
  buffer_.assign(root_);
  if (buffer_.back() != '/') buffer_.push_back('/');
  buffer_.append(relative);
  return buffer_;
}

}  // namespace qw
