#include "link/ReplayRecorder.h"

#include "decode/Pids.h"
#include "support/Numbers.h"
#include "ui/FileFaultReport.h"

namespace qw {

ReplayRecorder::ReplayRecorder(ConsoleOutput& out, ExitRequest& exit, Syscalls& calls)
    : out_(out), exit_(exit), file_(calls) {}

ShortText ReplayRecorder::ReplayFileName() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return fileName_;
}

bool ReplayRecorder::Selects(std::int16_t pid) const {
  const std::uint8_t mode = ReplayMode();
  return (pid == kPidText && mode == kReplayText) || (pid != kPidText && mode == kReplayOtherPids);
}

int ReplayRecorder::SetReplayMode(std::uint8_t mode, const ShortText& name) {
  ShortText failedName;
  OsCode openCode = kNoError;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!name.Empty()) fileName_ = name;
    const std::uint8_t old = mode_.load(std::memory_order_relaxed);
    if (mode == old) return 0;
    if (mode == kReplayOff) {
      mode_.store(kReplayOff, std::memory_order_release);
      const OsCode closeCode = file_.Close();
      if (closeCode == kNoError) return 0;
      failedName = fileName_;
      openCode = closeCode;
    } else if (old != kReplayOff) {  // 1 <-> 2: the file stays open, only the selection changes
      mode_.store(mode, std::memory_order_release);
      return 0;
    } else {
      const ShortText fileName = FileNameOrDefault(fileName_);
      openCode = file_.OpenAppend(fileName);
      if (openCode != kNoError) openCode = file_.Create(fileName);
      if (openCode == kNoError) {
        mode_.store(mode, std::memory_order_release);
        return 0;
      }
      // The mode stays "off": the program ends, nothing is recorded.
      failedName = fileName;
    }
  }
  if (mode == kReplayOff) return Fail(openCode, failedName);  // the close on key P failed
  out_.LineEnd();
  ShortText message("Can't write ");
  message += failedName;
  message += WordToTextWidth(openCode, 5);
  out_.WriteLine(message);
  return Fail(kCannotOpenExitCode);
}

std::size_t ReplayRecorder::EncodeRecord(const ShortText& header, ByteView info, std::uint8_t (&record)[kMaxRecord]) {
  const ByteView bytes = info.First(kMaxInfo);
  std::size_t at = 0;
  record[at++] = static_cast<std::uint8_t>(header.Length());
  for (std::size_t i = 0; i < header.Length(); ++i) record[at++] = header.ByteAt(i);
  const auto n = static_cast<std::uint32_t>(bytes.size());
  for (int shift = 0; shift < 32; shift += 8) record[at++] = static_cast<std::uint8_t>(n >> shift);
  for (std::size_t i = 0; i < bytes.size(); ++i) record[at++] = bytes[i];
  return at;
}

int ReplayRecorder::AppendRecord(const ShortText& header, ByteView info) {
  std::uint8_t record[kMaxRecord];
  const std::size_t size = EncodeRecord(header, info, record);
  ShortText fileName;
  OsCode code = kNoError;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (mode_.load(std::memory_order_relaxed) == kReplayOff || !file_.IsOpen()) return 0;
    code = file_.Write(record, size);
    if (code == kNoError && file_.BytesWritten() < size) code = kShortWriteExitCode;
    if (code == kNoError) return 0;
    // The file keeps only whole records.
    file_.CutOffLastWrite();
    fileName = fileName_;
  }
  return Fail(code, fileName);
}

void ReplayRecorder::Close() {
  ShortText fileName;
  OsCode code = kNoError;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (mode_.load(std::memory_order_relaxed) == kReplayOff) return;
    mode_.store(kReplayOff, std::memory_order_release);
    code = file_.Close();
    fileName = fileName_;
  }
  // The program ends anyway: the user is told, the exit code stays.
  if (code != kNoError) TellCannotWrite(fileName, code);
}

ShortText ReplayRecorder::FileNameOrDefault(const ShortText& name) {
  return name.Empty() ? ShortText(kDefaultFileName) : name;
}

void ReplayRecorder::TellCannotWrite(const ShortText& fileName, OsCode code) {
  out_.LineEnd();
  out_.WriteLine(FileFaultReport::Line(FileNameOrDefault(fileName).View(), code, {}));
}

int ReplayRecorder::Fail(int code, const ShortText& fileName) {
  TellCannotWrite(fileName, static_cast<OsCode>(code));
  return Fail(code);
}

int ReplayRecorder::Fail(int code) {
  exit_.Request(code);
  return code;
}

}  // namespace qw
