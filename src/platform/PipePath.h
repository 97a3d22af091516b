#pragma once
// Where the named pipes live. An OS/2 pipe "\PIPE\X\Y" is the Unix domain socket
// "<pipe dir>/X/Y". The pipe dir is $QUELWICK_PIPE_DIR when set, else
// $XDG_RUNTIME_DIR/quelwick, else /tmp/quelwick-<uid>. Only its owner may write in it:
// the serving side makes it (and the folders below it) with mode 0700, and both sides
// refuse a folder on the way that another user owns or that group or others may write,
// for a socket in such a folder could be anyone's.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/OsCodes.h"
#include "platform/Syscalls.h"

namespace qw {

// A server that has its client stops listening, so a second opener is refused; it marks
// the socket file by its mode so that the opener can tell such a busy pipe (231) from a
// socket left behind by a server that is gone (2).
inline constexpr mode_t kListeningSocketMode = 0600;
inline constexpr mode_t kBusySocketMode = 0400;
constexpr bool IsMarkedBusy(mode_t mode) { return (mode & 0777) == kBusySocketMode; }

// The pipe dir from the environment, as above.
std::string DefaultPipeDirectory();

// The socket path of `os2Name` ("\PIPE\GP\MONITOR\CMD" -> "<pipeDir>/GP/MONITOR/CMD").
// 0; 123 when the name does not start with "\PIPE\" or has an empty, "." or ".." part;
// 206 when the path does not fit a socket address.
OsCode PipeSocketPath(std::string_view os2Name, std::string_view pipeDir, std::string& socketPath);

// Checks the pipe dir and every folder from it down to the socket's: 0, 3 when one is
// missing, 5 when one is not a folder, belongs to another user or is writable by others.
OsCode CheckPipeDirectories(std::string_view pipeDir, std::string_view socketPath, Syscalls& calls);

// Makes the missing folders of that chain with mode 0700 (the pipe dir's parent must
// exist), then checks them as above.
OsCode MakePipeDirectories(std::string_view pipeDir, std::string_view socketPath, Syscalls& calls);

}  // namespace qw
