#pragma once
// The serving side of a named pipe (see PipePath.h): makes the pipe at its OS/2 name in
// byte or message mode, takes one client at a time and writes to it. While a client is
// attached the pipe takes no other: a second opener gets 231. Used by the feed program
// and by tests that serve the monitor's pipes. One thread uses a server.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/OsCodes.h"
#include "platform/PipeMode.h"
#include "platform/Syscalls.h"

namespace qw {

class PipeServer {
 public:
  explicit PipeServer(Syscalls& calls = SystemCalls());
  ~PipeServer();
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;

  // Makes the pipe `os2Name` in `pipeDir`, making the folders it needs (mode 0700) and
  // replacing a socket that an earlier server left: 0; 231 when a server that is still
  // running serves it; 5 when a folder on the way is not safe or the name is taken by
  // something other than a socket; 123 for a bad name.
  //
  // A running server is known by the lock it holds on "<socket>.lock" beside its
  // socket for as long as it serves (the lock goes with the process, however it
  // ends), so a socket is replaced only when its server is gone.
  OsCode Create(std::string_view os2Name, PipeMode mode, std::string_view pipeDir);
  // The same in DefaultPipeDirectory().
  OsCode Create(std::string_view os2Name, PipeMode mode);

  // Waits up to `timeoutMs` (-1: without limit) for a client: 0, or 640 on timeout.
  OsCode Accept(int timeoutMs = -1);
  bool HasClient() const { return client_ >= 0; }

  // Byte mode: writes all `count` bytes. Message mode: writes one message of `count`
  // bytes, 1 to kMaxPipeMessage (87 for none, 111 for more). 233 without a client,
  // 109 when the client has gone.
  OsCode Write(const void* data, std::size_t count);
  OsCode Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }

  // Ends the connection: the client reads what was written, then 233. The pipe then
  // takes the next client.
  OsCode Disconnect();
  // Ends the connection and removes the pipe.
  void Close();

  PipeMode Mode() const { return mode_; }
  const std::string& SocketPath() const { return path_; }

 private:
  OsCode Listen();
  void CloseClient();
  // Takes the server's lock beside `socketPath`: 0, 231 when another holds it.
  OsCode TakeLock(const std::string& socketPath);
  void ReleaseLock();

  Syscalls& calls_;
  PipeMode mode_ = PipeMode::Byte;
  std::string path_;
  int listener_ = -1;
  int client_ = -1;
  // The socket file this server made: Close removes it only while it is still this one.
  dev_t socketDevice_ = 0;
  ino_t socketInode_ = 0;
  int lock_ = -1;
  std::string lockPath_;
};

}  // namespace qw
