#include "platform/WholeFile.h"

#include "platform/File.h"

namespace qw {

OsCode WriteWholeFile(std::string_view path, std::string_view content, Syscalls& calls) {
  std::string fresh(path);
  fresh += ".new";
  File file(calls);
  OsCode code = file.Create(fresh);
  if (code == kNoError) {
    code = file.Write(content);
    if (code == kNoError && file.BytesWritten() != content.size()) code = kErrorDiskFull;
  }
  if (code == kNoError) code = file.Sync();
  const OsCode closed = file.IsOpen() ? file.Close() : kNoError;
  if (code == kNoError) code = closed;
  if (code == kNoError) code = ReplaceFile(fresh, path, calls);
  if (code != kNoError) DeleteFile(fresh, calls);
  return code;
}

OsCode ReadWholeFile(std::string_view path, std::size_t limit, std::string& content, Syscalls& calls) {
  content.clear();
  File file(calls);
  if (const OsCode code = file.OpenReadRegular(path); code != kNoError) return code;
  char buffer[4096];
  for (;;) {
    std::size_t got = 0;
    const OsCode code = file.Read(buffer, sizeof buffer, got);
    if (code != kNoError) return code;
    if (got == 0) break;
    if (content.size() + got > limit) return kErrorBufferOverflow;
    content.append(buffer, got);
  }
  return kNoError;
}

}  // namespace qw
