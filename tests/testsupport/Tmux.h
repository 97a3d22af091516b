#pragma once
// The real program in a real terminal: a tmux server of the test's own runs a command
// full screen in a pane of a given size and terminal type; the test sends keys and reads
// the screen back, as text or with its SGR colour sequences.

#include <string>
#include <utility>
#include <vector>

#include "testsupport/Process.h"

namespace qw::test {

class Tmux {
 public:
  // `term`: the terminal type the pane's program sees (TERM); empty for tmux's own
  // (tmux-256color).
  explicit Tmux(const std::string& workDir, std::string term = "");
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  bool Start(const std::string& command, int columns = 80, int rows = 25);
  std::string Screen();
  // The screen with its SGR sequences, row by row.
  std::vector<std::string> ColouredRows();
  void Keys(const std::string& keys);
  // The keys as they are, not as tmux key names.
  void Literal(const std::string& text);
  bool Dead();
  // Esc, then the program's end.
  bool EndsWithEsc();
  void Resize(int columns, int rows);
  // A pane variable such as #{cursor_flag}.
  std::string Show(const std::string& format);
  // The screen's rows.
  std::vector<std::string> Rows();
  // Waits until the screen shows `text`.
  bool ScreenShows(const std::string& text);

 private:
  ProcessResult Run(std::vector<std::string> args);
  std::string socket_;
  std::string work_;
  std::string term_;
};

bool HaveTmux();

// The 256-colour indices a row's text starts in (its last 38;5;N and 48;5;N before the
// first character that is not part of an escape sequence); -1 for one not set so.
std::pair<int, int> LeadingColours(const std::string& row);

// Waits until the pane has `rows` rows and its last one is the status legend.
bool StatusAtTheBottom(Tmux& tmux, std::size_t rows);

}  // namespace qw::test
