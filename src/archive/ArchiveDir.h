#pragma once
// The archive's directory, "BBS" below the file root, and the paths of what lies in it,
// as the file layer takes them ("\" between names).

#include <string>
#include <string_view>

namespace qw {

inline constexpr std::string_view kBbsDirName = "BBS";

// "BBS\" followed by `name`.
inline std::string BbsPath(std::string_view name) {
  std::string path(kBbsDirName);
  path += '\\';
  path.append(name);
  return path;
}

}  // namespace qw
