#pragma once
// For the GP/2 link tests: the test serves the command and data pipes itself, in a fresh
// pipe folder, and the code under test opens them as the monitor does.

#include <gtest/gtest.h>

#include <string>

#include "ScratchWorkDir.h"
#include "link/Gp2Pipes.h"
#include "platform/PipeMode.h"
#include "platform/PipeServer.h"
#include "testsupport/CountingCalls.h"

namespace qw {

class Gp2TestPipes : public ::testing::Test {
 protected:
  static constexpr int kAcceptMs = 10000;

  std::string PipeDir() const { return dir.Path().string(); }

  // Serves both pipes, opens them as the monitor does and accepts the connections.
  void Attach(PipeMode commandMode, PipeMode dataMode) {
    ASSERT_EQ(command.Create(kGp2CommandPipeName, commandMode, PipeDir()), kNoError);
    ASSERT_EQ(data.Create(kGp2DataPipeName, dataMode, PipeDir()), kNoError);
    ASSERT_TRUE(OpenGp2Pipes(pipes, PipeDir()));
    ASSERT_EQ(command.Accept(kAcceptMs), kNoError);
    ASSERT_EQ(data.Accept(kAcceptMs), kNoError);
  }
  void Attach(PipeMode mode) { Attach(mode, mode); }

  ScratchWorkDir dir;
  PipeServer command;
  PipeServer data;
  CountingCalls calls;
  Gp2Pipes pipes{calls};
};

}  // namespace qw
