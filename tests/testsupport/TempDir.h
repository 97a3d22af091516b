#pragma once
// A fresh directory under the system's temporary folder, removed with its contents at
// the end of the test; and reading back what the code under test left in it.

#include <string>
#include <vector>

namespace qw::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadFileBytes(const std::string& path);
// Creates or empties the file and writes `bytes`; false when that fails.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The names of the entries of a directory, sorted (none when it cannot be read).
std::vector<std::string> ListNames(const std::string& path);

}  // namespace qw::test
