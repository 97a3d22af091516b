#include "platform/ConsoleBackend.h"

#include <unistd.h>

#include "platform/LineModeBackend.h"
#include "platform/TerminalBackend.h"

namespace qw {

std::unique_ptr<ConsoleBackend> OpenConsoleBackend() {
  if (auto terminal = TerminalBackend::Start()) return terminal;
  return std::make_unique<LineModeBackend>(STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO);
}

}  // namespace qw
