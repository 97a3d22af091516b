// Reading a monitor pipe as the pipe readers do: byte by byte from the client's buffer,
// frame by frame (type byte, length byte, one block), and, for comparison, one receive
// call per byte without a buffer. A server thread keeps the pipe full.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/PipeClient.h"
#include "platform/PipeServer.h"

namespace qw {
namespace {

// A pipe served from its own thread with `record` over and over, until the client goes.
class BusyPipe {
 public:
  BusyPipe(PipeMode mode, std::string record) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qw-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    const std::string pipeDir = dir_ + "/pipes";
    ok_ = !dir_.empty() && server_.Create("\\PIPE\\MON", mode, pipeDir) == kNoError &&
          client_.Open("\\PIPE\\MON", pipeDir) == kNoError && server_.Accept(10000) == kNoError;
    writer_ = std::thread([this, record = std::move(record)] {
      while (ok_ && server_.Write(record) == kNoError) {
      }
    });
  }
  ~BusyPipe() {
    client_.Close();  // the writer's next write fails
    writer_.join();
    server_.Close();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  BusyPipe(const BusyPipe&) = delete;
  BusyPipe& operator=(const BusyPipe&) = delete;

  bool Ok() const { return ok_; }
  PipeClient& Client() { return client_; }

 private:
  std::string dir_;
  PipeServer server_;
  PipeClient client_;
  bool ok_ = false;
  std::thread writer_;
};

void ReadByteFromByteModePipe(benchmark::State& state) {
  BusyPipe pipe(PipeMode::Byte, std::string(4096, 'r'));
  if (!pipe.Ok()) return state.SkipWithError("cannot serve the pipe");
  std::uint8_t byte = 0;
  for (auto _ : state) {
    if (pipe.Client().ReadByte(byte) != kNoError) return state.SkipWithError("read failed");
    benchmark::DoNotOptimize(byte);
  }
  state.SetBytesProcessed(state.iterations());
}
BENCHMARK(ReadByteFromByteModePipe);

// Message mode: every message costs one receive call, its bytes none.
void ReadByteFromMessageModePipe(benchmark::State& state) {
  BusyPipe pipe(PipeMode::Message, std::string(static_cast<std::size_t>(state.range(0)), 'r'));
  if (!pipe.Ok()) return state.SkipWithError("cannot serve the pipe");
  std::uint8_t byte = 0;
  for (auto _ : state) {
    OsCode code = pipe.Client().ReadByte(byte);
    if (code != kNoError && code != kErrorMoreData) return state.SkipWithError("read failed");
    benchmark::DoNotOptimize(byte);
  }
  state.SetBytesProcessed(state.iterations());
}
BENCHMARK(ReadByteFromMessageModePipe)->Arg(64)->Arg(300);

// Typical monitor frames: a header record of 60 bytes and a data record of 128 bytes.
void ReadFlexPacketFrames(benchmark::State& state) {
  const std::string frame =
      std::string("\x05\x3C", 2) + std::string(60, 'h') + std::string("\x06\x80", 2) + std::string(128, 'd');
  std::string block;
  while (block.size() + frame.size() <= 8192) block += frame;
  BusyPipe pipe(PipeMode::Byte, block);
  if (!pipe.Ok()) return state.SkipWithError("cannot serve the pipe");
  PipeClient& client = pipe.Client();
  std::uint8_t record[256];
  for (auto _ : state) {
    for (int part = 0; part < 2; ++part) {  // header record, data record
      std::uint8_t type = 0;
      std::uint8_t length = 0;
      if (client.ReadByte(type) != kNoError || client.ReadByte(length) != kNoError) {
        return state.SkipWithError("read failed");
      }
      std::size_t have = 0;
      while (have < length) {
        std::size_t got = 0;
        if (client.Read(record + have, length - have, got) != kNoError) return state.SkipWithError("read failed");
        have += got;
      }
      benchmark::DoNotOptimize(record);
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(ReadFlexPacketFrames);

// The cost that the buffer saves: a receive call for every byte, on a bare socket pair.
void ReceiveCallPerByte(benchmark::State& state) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return state.SkipWithError("socketpair failed");
  std::thread writer([fd = ends[1]] {
    const std::string block(4096, 'r');
    while (::send(fd, block.data(), block.size(), MSG_NOSIGNAL) > 0) {
    }
  });
  char byte = 0;
  for (auto _ : state) {
    if (::recv(ends[0], &byte, 1, 0) != 1) {
      state.SkipWithError("recv failed");
      break;
    }
    benchmark::DoNotOptimize(byte);
  }
  state.SetBytesProcessed(state.iterations());
  ::shutdown(ends[0], SHUT_RDWR);
  writer.join();
  ::close(ends[0]);
  ::close(ends[1]);
}
BENCHMARK(ReceiveCallPerByte);

}  // namespace
}  // namespace qw
