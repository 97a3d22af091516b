#pragma once
// The two monitor pipes of GP/2: the command pipe "\PIPE\GP\MONITOR\CMD" and the data
// pipe "\PIPE\GP\MONITOR\DATA". Both are only ever read: each first sends a greeting
// text ended by the byte 0x1A; after that only the data pipe carries records (Gp2Reader),
// and the command pipe stays open until the link ends.
//
// Threads: opened and greeted on the main thread, then owned by the reader thread.
// Shutdown may be called from any thread and makes every waiting and later read
// return kPipeStopped.

#include <chrono>
#include <functional>
#include <string_view>

#include "link/Gp2Variant.h"
#include "platform/OsCodes.h"
#include "platform/PipeClient.h"
#include "platform/Syscalls.h"
#include "support/ShortText.h"

namespace qw {

inline constexpr std::string_view kGp2CommandPipeName = "\\PIPE\\GP\\MONITOR\\CMD";
inline constexpr std::string_view kGp2DataPipeName = "\\PIPE\\GP\\MONITOR\\DATA";
inline constexpr std::uint8_t kGreetingEnd = 0x1A;

// How long the start-up waits for the two greetings together. GP/2 greets as soon as a
// pipe is opened; a server that keeps silent must not hold the start-up for ever.
inline constexpr std::chrono::milliseconds kGp2GreetingDeadline{10000};

struct Gp2Pipes {
  Gp2Pipes() = default;
  explicit Gp2Pipes(Syscalls& calls) : command(calls), data(calls) {}

  PipeClient command;
  PipeClient data;

  void Shutdown() {
    data.Shutdown();
    command.Shutdown();
  }
  // Data pipe first, then the command pipe. The thread that reads them only.
  void Close() {
    data.Close();
    command.Close();
  }
};

// Opens the command pipe and, only if that succeeded, the data pipe, in `pipeDir` (the
// default pipe folder when empty). True when both are open; otherwise neither is left
// open. Writes nothing.
bool OpenGp2Pipes(Gp2Pipes& pipes, std::string_view pipeDir = {});

struct Greeting {
  ShortText text;  // without the 0x1A; bytes beyond 255 are dropped
  // kMessages when a read of the greeting reported 234 (the pipe delivers messages).
  Gp2Variant variant = Gp2Variant::ByteStream;
  // 0 when the greeting ended with its 0x1A; otherwise the code of the read that failed
  // before it (text holds what came until then).
  OsCode code = kNoError;
};

// Reads one greeting byte by byte up to its 0x1A.
Greeting ReadGreeting(PipeClient& pipe);

struct Gp2Greetings {
  ShortText data;
  ShortText command;
  Gp2Variant variant = Gp2Variant::ByteStream;  // settled by the command pipe's greeting
  // 0 when both greetings came whole. Otherwise the failed read's code; 640 when the
  // deadline passed, kPipeStopped when `giveUp` ended the wait. After a failure the pipes
  // are shut down.
  OsCode code = kNoError;
};

// Reads the data pipe's greeting, then the command pipe's. A watch gives the reads up
// when `deadline` has passed or when `giveUp` (looked at every 100 ms; may be empty)
// returns true, by shutting the pipes down.
Gp2Greetings ReadGp2Greetings(Gp2Pipes& pipes, std::chrono::milliseconds deadline = kGp2GreetingDeadline,
                              const std::function<bool()>& giveUp = {});

}  // namespace qw
