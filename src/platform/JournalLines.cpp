#include "platform/JournalLines.h"

#include "platform/Cp850.h"
#include "platform/Utf8.h"

namespace qw {

void JournalLines::Write(std::string_view bytes, std::uint8_t attr) {
  for (const char c : bytes) {
    if (c == '\n') {
      EndLine();
      continue;
    }
    if (c == '\r') continue;
    if (!inLine_) {
      inLine_ = true;
      line_ = attr == errorAttr_ ? "<3>" : "<6>";
    }
    if (line_.size() < kMaxLine) AppendUtf8(line_, Cp850ToUnicode(static_cast<std::uint8_t>(c)));
  }
}

void JournalLines::EndLine() {
  // A line of only blanks says nothing in a journal.
  if (inLine_ && line_.find_first_not_of(' ', 3) != std::string::npos) {
    line_ += '\n';
    // One write a line, so that lines of several threads never mix; a failed write
    // (stderr gone) loses the message, never the monitor's run.
    (void)sys_.Write(fd_, line_.data(), line_.size());
  }
  inLine_ = false;
  line_.clear();
}

void JournalLines::Finish() { EndLine(); }

}  // namespace qw
