#pragma once
// How any thread asks the program to end with an exit code: a fatal error (replay file,
// mail-spy temporary file) on either thread. The first request wins; the main thread
// looks at it in its key loop, then runs the end hooks and exits with the code. (The
// keys that end the program normally say so through HandleKey's result.)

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
  // The exit code asked for; 0 when nobody asked.
  int Code() const {
    int code = code_.load();
    return code == kNone ? 0 : code;
  }

 private:
  static constexpr int kNone = -1;
  std::atomic<int> code_{kNone};
};

}  // namespace qw
