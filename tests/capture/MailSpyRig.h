#pragma once
// The mail-spy capture in a fresh temporary directory, with the archive behind it, the
// header lines of both forms built column by column, and system calls that fail on
// request for the temporary files.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive/BidStore.h"
#include "archive/MessageStore.h"
#include "capture/MailSpy.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "support/ByteView.h"
#include "support/DateTime.h"
#include "testsupport/CountingStatus.h"
#include "testsupport/MemoryConsole.h"
#include "testsupport/TempDir.h"
#include "ui/ExitRequest.h"
#include "ui/FileFaultReport.h"
#include "ui/ProgramIdentity.h"

namespace qw {

inline LocalTime MailSpyDay() { return LocalTime{2026, 3, 14, 10, 20, 30}; }
inline std::int32_t MailSpyNow() { return DateToSeconds(14, 3, 26, 10, 20, 30); }

inline std::string PadTo(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// A form 1 header line: board and distribution in 1-17, "de:" in 18-20, the sender in
// 21-26, the date in 28-41, the size ending in column 52, then " Bytes".
inline std::string Form1Header(const std::string& boardAt, const std::string& from, const std::string& date,
                               const std::string& size) {
  std::string sizeColumn = size.size() < 11 ? std::string(11 - size.size(), ' ') + size : size;
  return PadTo(boardAt, 17) + "de:" + PadTo(from, 6) + " " + date + sizeColumn + " Bytes";
}

// A form 2 header line: sender in 1-6, ">" in 8, board from 10, date from 19, then the
// line count with " Lines " and the size with " Bytes ".
inline std::string Form2Header(const std::string& from, const std::string& board, const std::string& date,
                               const std::string& size, const std::string& lines = "12",
                               const std::string& word = " Lines ") {
  return PadTo(from, 6) + " > " + PadTo(board, 8) + " " + date + " " + lines + word + size + " Bytes #90";
}

inline std::size_t TotalLength(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const std::string& l : lines) total += l.size();
  return total;
}

inline std::string JoinCr(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r";
  return text;
}

// Fails the calls on the temporary files by their kind: the creation, or the append
// (the opening for appending and the writes to a file so opened).
class TempFileCalls : public Syscalls {
 public:
  enum class Kind { None, Create, Append };
  Kind kind = Kind::None;
  int error = 0;
  int failures = 0;
  int appendOpens = 0;   // temporary files opened for appending
  int appendWrites = 0;  // writes to them

  // Temporary files open for appending now.
  std::size_t OpenForAppending() const { return appending_.size(); }

  int Open(const char* path, int flags, mode_t mode) override {
    const bool temporary = std::string_view(path).find("$mspy$") != std::string_view::npos;
    const bool append = (flags & O_APPEND) != 0;
    if (kind != Kind::None && temporary) {
      const bool create = (flags & O_CREAT) != 0;
      if ((kind == Kind::Create && create) || (kind == Kind::Append && append)) {
        ++failures;
        return -error;
      }
    }
    const int fd = Syscalls::Open(path, flags, mode);
    if (fd >= 0 && temporary && append) {
      ++appendOpens;
      appending_.push_back(fd);
    }
    return fd;
  }
  ssize_t Write(int fd, const void* data, std::size_t count) override {
    if (kind == Kind::Append && std::find(appending_.begin(), appending_.end(), fd) != appending_.end()) {
      ++failures;
      return -error;
    }
    if (std::find(appending_.begin(), appending_.end(), fd) != appending_.end()) ++appendWrites;
    return Syscalls::Write(fd, data, count);
  }
  int Close(int fd) override {
    appending_.erase(std::remove(appending_.begin(), appending_.end(), fd), appending_.end());
    return Syscalls::Close(fd);
  }

 private:
  std::vector<int> appending_;
};

class MailSpyRig : public ::testing::Test {
 protected:
  MailSpyRig() {
    settings.MailSpy = true;
    settings.IdxHTML = true;
  }

  void Feed(int slot, std::string_view bytes) { spy.FeedBytes(slot, ByteView(bytes)); }
  void Line(int slot, std::string_view line) { spy.FeedLine(slot, ShortText(line)); }
  std::string Read(const std::string& relative) const { return test::ReadFileBytes(dir / relative); }
  bool Exists(const std::string& relative) const { return test::FileExists(dir / relative); }
  std::vector<std::string> List(const std::string& relative = "") const { return test::ListNames(dir / relative); }
  // The body of a stored news file: what follows its empty line.
  static std::string Body(const std::string& file) {
    const std::size_t end = file.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : file.substr(end + 4);
  }

  test::TempDir dir;
  Settings settings;
  MemoryConsole console;
  CountingStatus status;
  ExitRequest exit;
  ProgramIdentity identity = ProgramIdentity::Make("Quelwick", "25.7.96");
  BidStore bids{console.Out(), dir.Path()};
  MessageStore store{settings, status, identity, bids, dir.Path(), SystemCalls(), MailSpyDay};
  MailSpy spy{settings, store, status, exit, dir.Path(), 4, SystemCalls(), MailSpyNow};
  // What the user is told about files that could not be written (the console's lines).
  FileFaultReport faults{console.Out(), settings};
};

}  // namespace qw
