#include "platform/TerminalKeySource.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <chrono>

#include "platform/TerminalKeys.h"

namespace qw {

bool TerminalKeySource::Fetch(int timeoutMs) {
  if (ended_) return false;
  if (head_ == keys_.size()) {
    keys_.clear();
    head_ = 0;
  }
  wtimeout(stdscr, timeoutMs < 0 ? -1 : timeoutMs);
  wint_t ch = 0;
  int kind = wget_wch(stdscr, &ch);
  if (kind == ERR) return false;
  if (kind == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) resized_ = true;
    AppendCursesKey(static_cast<int>(ch), keys_);
  } else {
    AppendTypedChar(static_cast<char32_t>(ch), keys_);
  }
  return true;
}

bool TerminalKeySource::KeyWaiting() {
  // Everything waiting is taken now, so that a key curses does not translate (a
  // resize) does not hide one behind it.
  while (!HaveKey() && Fetch(0)) {
  }
  return HaveKey();
}

int TerminalKeySource::ReadKey(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  while (!HaveKey()) {
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 && timeoutMs > 0) return -1;
      wait = static_cast<int>(std::max<long long>(0, left));
    }
    // Without a time limit curses only gives up when the terminal is gone.
    if (!Fetch(wait)) return -1;
  }
  return static_cast<unsigned char>(keys_[head_++]);
}

}  // namespace qw
