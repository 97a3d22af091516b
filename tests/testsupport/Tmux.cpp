#include "testsupport/Tmux.h"

#include <unistd.h>

#include <atomic>
#include <sstream>

namespace qw::test {
namespace {

// Every Tmux of a test program has a server of its own.
std::string SocketName() {
  static std::atomic<int> made{0};
  return "quelwick-test-" + std::to_string(getpid()) + "-" + std::to_string(made++);
}

}  // namespace

Tmux::Tmux(const std::string& workDir, std::string term)
    : socket_(SocketName()), work_(workDir), term_(std::move(term)) {}

Tmux::~Tmux() { Run({"kill-server"}); }

bool Tmux::Start(const std::string& command, int columns, int rows) {
  const std::string run = term_.empty() ? command : "env TERM=" + term_ + " " + command;
  if (Run({"-f", "/dev/null", "new-session", "-d", "-s", "q", "-x", std::to_string(columns), "-y", std::to_string(rows),
           "-c", work_, command})
          .exitCode != 0)
    return false;
  return Run({"set-option", "-t", "q", "remain-on-exit", "on"}).exitCode == 0;
}

std::string Tmux::Screen() { return Run({"capture-pane", "-p", "-t", "q"}).output; }

std::vector<std::string> Tmux::ColouredRows() {
  std::vector<std::string> rows;
  std::istringstream lines(Run({"capture-pane", "-p", "-e", "-t", "q"}).output);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

void Tmux::Keys(const std::string& keys) { Run({"send-keys", "-t", "q", keys}); }

void Tmux::Literal(const std::string& text) { Run({"send-keys", "-l", "-t", "q", text}); }

bool Tmux::Dead() { return Run({"list-panes", "-t", "q", "-F", "#{pane_dead}"}).output == "1\n"; }

bool Tmux::EndsWithEsc() {
  Keys("Escape");
  return WaitFor([&] { return Dead(); });
}

void Tmux::Resize(int columns, int rows) {
  Run({"resize-window", "-t", "q", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string Tmux::Show(const std::string& format) {
  std::string value = Run({"display", "-p", "-t", "q", format}).output;
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

std::vector<std::string> Tmux::Rows() {
  std::vector<std::string> rows;
  std::istringstream lines(Screen());
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

bool Tmux::ScreenShows(const std::string& text) {
  return WaitFor([&] { return Screen().find(text) != std::string::npos; });
}

ProcessResult Tmux::Run(std::vector<std::string> args) {
  args.insert(args.begin(), {"tmux", "-L", socket_});
  return RunProcess({args, work_, {{"TERM", "xterm-256color"}}, ""}, std::chrono::seconds(20));
}

bool HaveTmux() { return RunProcess({{"tmux", "-V"}}).exitCode == 0; }

std::pair<int, int> LeadingColours(const std::string& row) {
  int foreground = -1, background = -1;
  std::size_t i = 0;
  while (i < row.size() && row[i] == '\x1b') {
    const std::size_t end = row.find('m', i);
    if (end == std::string::npos) break;
    const std::string sgr = row.substr(i + 2, end - i - 2);
    if (sgr.rfind("38;5;", 0) == 0) foreground = std::stoi(sgr.substr(5));
    if (sgr.rfind("48;5;", 0) == 0) background = std::stoi(sgr.substr(5));
    i = end + 1;
  }
  return {foreground, background};
}

bool StatusAtTheBottom(Tmux& tmux, std::size_t rows) {
  return WaitFor([&] {
    const std::vector<std::string> shown = tmux.Rows();
    return shown.size() == rows && shown.back().rfind("TAB=Statusanz.wechs.", 0) == 0;
  });
}

}  // namespace qw::test
