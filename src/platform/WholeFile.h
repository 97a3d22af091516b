#pragma once
// Files written whole: the new content goes to a file beside the old one ("NAME.new"),
// is synced to the disk and then renamed over the old one in one step, so that a crash
// or a full disk leaves either the old file or the new one, never part of one.

#include <string>
#include <string_view>

#include "platform/OsCodes.h"
#include "platform/Syscalls.h"

namespace qw {

// 0, or the code of the step that failed (the new file is then removed).
OsCode WriteWholeFile(std::string_view path, std::string_view content, Syscalls& calls = SystemCalls());

// Reads a whole ordinary file of at most `limit` bytes. 0; 2 or 3 when it does not exist;
// 5 when it is no ordinary file; 111 (buffer overflow) when it is larger than `limit`; another code when a
// read fails.
OsCode ReadWholeFile(std::string_view path, std::size_t limit, std::string& content,
                     Syscalls& calls = SystemCalls());

}  // namespace qw
