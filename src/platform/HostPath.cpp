#include "platform/HostPath.h"

namespace qw {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A name without its trailing blanks and dots; "." and ".." are kept.
std::string_view ShortenedName(std::string_view name) {
  if (name == "." || name == "..") return name;
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
  return name;
}

}  // namespace

OsCode ToHostPath(std::string_view os2Path, HostPathBuffer& out) {
  auto refuse = [&out](OsCode code) {
    out.length_ = 0;
    out.text_[0] = '\0';
    return code;
  };
  if (os2Path.empty() || os2Path.find('\0') != std::string_view::npos) return refuse(kErrorInvalidName);
  // The length is kept in a local and stored once: the char stores into the text could
  // alias the member, which would make the compiler store and reload it for every byte.
  std::size_t length = out.length_;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < os2Path.size() && !IsSeparator(os2Path[end])) ++end;
    std::string_view name = os2Path.substr(start, end - start);
    std::string_view kept = ShortenedName(name);
    if (kept.empty() && !name.empty()) return refuse(kErrorInvalidName);
    const bool separatorFollows = end < os2Path.size();
    if (length + kept.size() + (separatorFollows ? 1 : 0) > kMaxHostPath) return refuse(kErrorFilenameTooLong);
    kept.copy(out.text_ + length, kept.size());
    length += kept.size();
    if (!separatorFollows) break;
    out.text_[length++] = '/';
    start = end + 1;
  }
  out.text_[length] = '\0';
  out.length_ = length;
  return kNoError;
}

std::string HostPath(std::string_view os2Path) {
  HostPathBuffer buffer;
  if (ToHostPath(os2Path, buffer) != kNoError) return std::string();
  return std::string(buffer.View());
}

}  // namespace qw
