#pragma once
// How any thread asks the program to end with an exit code: a fatal error (replay file,
// mail-spy temporary file) on either thread. The first request wins; the main thread
// looks at it in its key loop, then runs the end hooks and exits with the code. (The
// keys that end the program normally say so through HandleKey's result.)
//
// A failure that does not end the program (a capture cut short: what came before it
// is still shown, and at a terminal the monitor stays until Esc) is reported instead:
// the program ends as it would, with that code unless a request gives another.

#include <atomic>

namespace qw {

class ExitRequest {
 public:
  // Asks for the end with `code`; a later request does not change the code.
  void Request(int code) {
    int expected = kNone;
    code_.compare_exchange_strong(expected, code < 0 ? 0 : code);
  }
  bool Requested() const { return code_.load() != kNone; }
  // The run failed with `code`, but goes on; the first report wins.
  void ReportFailure(int code) {
    int expected = 0;
    failure_.compare_exchange_strong(expected, code < 0 ? 0 : code);
  }
  // The exit code asked for; else the failure reported; else 0.
  int Code() const {
    int code = code_.load();
    return code == kNone ? failure_.load() : code;
  }

 private:
  static constexpr int kNone = -1;
  std::atomic<int> code_{kNone};
  std::atomic<int> failure_{0};
};

}  // namespace qw
