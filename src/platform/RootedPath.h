#pragma once
// Paths below a file root: the directory that the capture's and the archive's relative
// paths ("SPY\272809.TXT", "BBS\ALL\1.TXT") are taken from. An empty root is the
// current directory, as in the program; tests give a temporary directory. The root is a
// plain Linux path; the relative part is an OS/2 path, converted by the file layer like
// every other.

#include <string>
#include <string_view>

namespace qw {

// Sets `out` to `relative` below `root`: the root, a "/" unless it ends in one, then
// `relative` (only `relative` where the root is empty). `out` keeps its capacity, so a
// path built again in the same string allocates nothing once it has grown.
inline void AssignRootedPath(std::string& out, std::string_view root, std::string_view relative) {
  out.assign(root);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(relative);
}

inline std::string RootedPath(std::string_view root, std::string_view relative) {
  std::string path;
  AssignRootedPath(path, root, relative);
  return path;
}

}  // namespace qw
