#pragma once
// Starting a thread without an exception: std::thread throws std::system_error when the
// system cannot make one (too many threads, no memory), and every caller here would
// rather say so than end the program.

#include <system_error>
#include <thread>
#include <utility>

namespace qw {

// Starts `thread` running `body`; false when no thread could be made (`thread` is then
// left as it was, not joinable).
template <typename Body>
bool StartThread(std::thread& thread, Body&& body) {
  try {
    thread = std::thread(std::forward<Body>(body));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace qw
