#pragma once
// For tests that serve pipes to the code under test, as the packet terminal program
// serves the monitor's: each test gets a fresh pipe directory, and Serve makes a pipe
// there and feeds it from a thread of its own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/PipeMode.h"
#include "platform/PipeServer.h"

namespace qw {

class PipeServerFixture : public ::testing::Test {
 protected:
  // How long a serving thread waits for its client.
  static constexpr int kAcceptTimeoutMs = 20000;

  PipeServerFixture();
  ~PipeServerFixture() override;

  // This test's pipe dir (not yet there; the first server makes it).
  const std::string& PipeDir() const { return pipeDir_; }
  // The temporary folder that holds the pipe dir.
  const std::string& TempDir() const { return tempDir_; }

  // Makes the pipe `os2Name` now, so that an opener finds it, then on a thread waits for
  // its client, writes `records` in order (each one message in message mode) and, when
  // `thenClose`, closes the pipe; otherwise the connection stays until the test ends.
  void Serve(std::string_view os2Name, PipeMode mode, std::vector<std::string> records, bool thenClose = true);
  // Waits until every serving thread has done its writing. The client must read what is
  // written (or have closed), or a thread writing more than a socket holds never ends.
  void WaitServed();

 private:
  std::string tempDir_;
  std::string pipeDir_;
  std::vector<std::unique_ptr<PipeServer>> servers_;
  std::vector<std::thread> threads_;
};

}  // namespace qw
