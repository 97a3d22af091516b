#pragma once
// Reads a capture with tshark, the field's own dissector: the addresses of each AX.25
// frame as "SRC>DST,VIA1,VIA2" (tshark writes no repeated marks), or nothing when
// tshark cannot read the file.

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/Process.h"

namespace qw::test {

inline bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

struct TsharkRead {
  bool ok = false;
  std::vector<std::string> frames;  // "SRC>DST,VIA..." per frame
  std::string errors;
};

inline TsharkRead TsharkAddresses(const std::string& capture) {
  TsharkRead read;
  // -V: the packet details, where the dissector names each address field.
  ProcessResult run = RunProcess({{"tshark", "-n", "-r", capture, "-V"}, "", {}, ""}, std::chrono::seconds(120));
  read.errors = run.errors;
  if (run.exitCode != 0) return read;
  read.ok = true;
  const std::regex field(R"(^    (Destination|Source|Via \d): (\S+)$)");
  std::string destination, source, via;
  auto flush = [&] {
    if (!source.empty() || !destination.empty()) read.frames.push_back(source + ">" + destination + via);
    destination.clear(), source.clear(), via.clear();
  };
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Frame ")) flush();
    std::smatch match;
    if (!std::regex_match(line, match, field)) continue;
    // The AX.25 header comes first; an inner protocol's addresses (NET/ROM) come later.
    if (match[1] == "Destination") {
      if (destination.empty()) destination = match[2];
    } else if (match[1] == "Source") {
      if (source.empty()) source = match[2];
    } else {
      via += "," + match[2].str();
    }
  }
  flush();
  return read;
}

}  // namespace qw::test
