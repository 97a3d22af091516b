#include "monitor/VersionText.h"

#include "monitor/Monitor.h"
#include "ui/ProgramIdentity.h"

#ifndef QUELWICK_VERSION
#error "QUELWICK_VERSION (the project's version) comes from CMake"
#endif

namespace qw {

std::string VersionText(std::string_view program) {
  const ProgramIdentity identity = ProgramIdentity::Make(Monitor::kTitle, Monitor::kReleaseDate);
  std::string text(program);
  text += " " QUELWICK_VERSION "\n";
  text += identity.title.View();
  text += ' ';
  text += identity.version.View();
  text += '\n';
  return text;
}

}  // namespace qw
