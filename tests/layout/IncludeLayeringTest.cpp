// The layering of src/ as the README's "Code layout" table gives it, checked over the
// tree itself: every `#include "folder/..."` of a folder names one that its row allows,
// and every library its CMakeLists.txt declares is one of those too, while every folder
// it includes is declared. "X and below" allows X and every folder above X in the table;
// "everything" allows all; "nothing of ours" none.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qw {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = QW_SOURCE_DIR;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) {
    part.erase(0, part.find_first_not_of(' '));
    part.erase(part.find_last_not_of(' ') + 1);
    parts.push_back(part);
  }
  return parts;
}

// The table's folders in order, and what each may include.
struct Layout {
  std::vector<std::string> order;
  std::map<std::string, std::set<std::string>> allowed;
};

Layout ReadLayout() {
  const std::string readme = ReadAll(kSource / "README.md");
  const std::size_t section = readme.find("## Code layout");
  EXPECT_NE(section, std::string::npos) << "README.md has no \"Code layout\" section";
  const std::string table = readme.substr(section, readme.find("\n## ", section + 1) - section);
  const std::regex row(R"(^\| `(\w+)/` \| [^|]* \| ([^|]*) \|$)", std::regex::multiline);
  Layout layout;
  std::vector<std::pair<std::string, std::string>> rows;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
    rows.emplace_back((*it)[1], (*it)[2]);
    layout.order.push_back((*it)[1]);
  }
  for (auto& [folder, uses] : rows) {
    uses.erase(uses.find_last_not_of(' ') + 1);
    std::set<std::string>& allowed = layout.allowed[folder];
    if (uses == "nothing of ours") continue;
    if (uses == "everything") {
      allowed.insert(layout.order.begin(), layout.order.end());
      continue;
    }
    constexpr std::string_view kBelow = " and below";
    const bool below = uses.ends_with(kBelow);
    if (below) uses.erase(uses.size() - kBelow.size());
    for (const std::string& name : Split(uses, ',')) {
      const auto at = std::find(layout.order.begin(), layout.order.end(), name);
      EXPECT_NE(at, layout.order.end()) << folder << " may use " << name << ", which the table does not hold";
      if (at == layout.order.end()) continue;
      allowed.insert(name);
      if (below) allowed.insert(layout.order.begin(), at);
    }
  }
  return layout;
}

// The folders of ours that the files of `folder` include (itself left out).
std::map<std::string, std::string> IncludedFolders(const std::string& folder, const std::set<std::string>& ours) {
  std::map<std::string, std::string> included;  // folder -> the first file:line that includes it
  const std::regex include(R"(^#include "(\w+)/)");
  for (const auto& entry : fs::directory_iterator(kSource / "src" / folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch match;
      if (!std::regex_search(line, match, include)) continue;
      const std::string target = match[1];
      if (target != folder && ours.count(target) != 0 && included.count(target) == 0)
        included[target] = entry.path().filename().string() + ":" + std::to_string(number);
    }
  }
  return included;
}

// The folders of ours whose libraries the folder's CMakeLists.txt declares.
std::set<std::string> DeclaredFolders(const std::string& folder, const std::set<std::string>& ours) {
  const std::string cmake = ReadAll(kSource / "src" / folder / "CMakeLists.txt");
  std::smatch call;
  std::set<std::string> declared;
  if (!std::regex_search(cmake, call, std::regex(R"(qw_library\(qw_\w+([^)]*)\))"))) return declared;
  const std::string deps = call[1];
  const std::regex library(R"(\bqw_(\w+))");
  for (auto it = std::sregex_iterator(deps.begin(), deps.end(), library); it != std::sregex_iterator(); ++it)
    if (ours.count((*it)[1]) != 0) declared.insert((*it)[1]);
  return declared;
}

TEST(IncludeLayering, TheTableNamesEveryFolderOfSrc) {
  const Layout layout = ReadLayout();
  const std::set<std::string> listed(layout.order.begin(), layout.order.end());
  for (const auto& entry : fs::directory_iterator(kSource / "src")) {
    if (entry.is_directory()) {
      EXPECT_EQ(listed.count(entry.path().filename().string()), 1u) << entry.path();
    }
  }
  EXPECT_GE(listed.size(), 10u);
}

TEST(IncludeLayering, EveryFolderIncludesAndLinksOnlyWhatItsRowAllows) {
  const Layout layout = ReadLayout();
  const std::set<std::string> ours(layout.order.begin(), layout.order.end());
  for (const std::string& folder : layout.order) {
    if (!fs::is_directory(kSource / "src" / folder)) continue;
    const std::set<std::string>& allowed = layout.allowed.at(folder);
    const std::set<std::string> declared = DeclaredFolders(folder, ours);
    for (const auto& [target, where] : IncludedFolders(folder, ours)) {
      EXPECT_EQ(allowed.count(target), 1u) << "src/" << folder << "/" << where << " includes " << target
                                           << "/, which the README's layout table does not allow it";
      EXPECT_EQ(declared.count(target), 1u) << "src/" << folder << "/" << where << " includes " << target
                                            << "/, but its CMakeLists.txt does not declare qw_" << target;
    }
    for (const std::string& target : declared) {
      EXPECT_EQ(allowed.count(target), 1u) << "src/" << folder << "/CMakeLists.txt links qw_" << target
                                           << ", which the README's layout table does not allow it";
    }
  }
}

}  // namespace
}  // namespace qw
