#include "capture/MailSpy.h"

#include <limits>
#include <utility>

#include "platform/File.h"
#include "support/DateTime.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::string_view kCrLf = "\r\n";
// Temporary numbers: as many as nine digits give, which no archive runs out of (the
// original's 65,535 did, kept texts holding their numbers for good).
constexpr std::uint32_t kMaxTempNumber = 999999999;
constexpr std::size_t kMaxTempDigits = 9;
// Kept texts found at the start are noted up to this number; one above it is found
// when its name comes up (its file exists).
constexpr std::uint32_t kNotedNumbers = 1u << 20;
constexpr std::size_t kShortestHeader = 31;

// The byte at a 1-based column; 0 outside the line.
char At(const ShortText& line, std::int32_t column) {
  return column >= 1 ? static_cast<char>(line.ByteAt(static_cast<std::size_t>(column - 1))) : '\0';
}

bool StartsWith(const ShortText& line, std::string_view prefix) {
  return line.View().substr(0, prefix.size()) == prefix;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

// A two-character number of the date; 0 when it is none.
std::uint8_t DatePair(const ShortText& line, std::int32_t column) {
  const std::int32_t value = TextToLong(Copy(line, column, 2));
  return value < 0 || value > 255 ? 0 : static_cast<std::uint8_t>(value);
}

}  // namespace

MailSpy::MailSpy(const Settings& settings, MessageStore& store, StatusDisplay& status, ExitRequest& exit,
                 std::string_view root, int slotCount, Syscalls& calls, SecondsClock now)
    : settings_(settings),
      store_(store),
      status_(status),
      exit_(exit),
      root_(root),
      calls_(calls),
      now_(now != nullptr ? now : NowSeconds),
      states_(static_cast<std::size_t>(slotCount < 0 ? 0 : slotCount)) {}

MailCaptureState* MailSpy::StateAt(int slot) {
  if (slot < 1) return nullptr;
  if (static_cast<std::size_t>(slot) > states_.size()) states_.resize(static_cast<std::size_t>(slot));
  return &states_[static_cast<std::size_t>(slot - 1)];
}

const MailCaptureState* MailSpy::State(int slot) const {
  if (slot < 1 || static_cast<std::size_t>(slot) > states_.size()) return nullptr;
  return &states_[static_cast<std::size_t>(slot - 1)];
}

void MailSpy::StartConnection(int slot, const ShortText& fromCall, const ShortText& toCall) {
  MailCaptureState* state = StateAt(slot);
  if (state == nullptr) return;
  // A new connection starts clean: nothing of the entry's last connection (its
  // unfinished line above all) carries over.
  Finish(*state);
  *state = MailCaptureState();
  state->header.uploader = fromCall.Sub(0, MessageHeader::kCallRoom);
  state->header.downloader = toCall.Sub(0, MessageHeader::kCallRoom);
}

void MailSpy::FeedBytes(int slot, ByteView bytes) {
  if (!settings_.MailSpy || halted_) return;
  MailCaptureState* state = StateAt(slot);
  if (state == nullptr) return;
  std::size_t i = 0;
  while (i < bytes.size() && !halted_) {
    ShortText line = state->pending;
    state->pending.Clear();
    bool ended = false;
    while (i < bytes.size() && line.Length() < kPieceLength) {
      const char c = static_cast<char>(bytes[i++]);
      if (c == kCr) {
        ended = true;
        break;
      }
      line.Append(c);
    }
    if (!line.Empty() && line[0] == kLf) line.Erase(0, 1);
    if (!ended && i == bytes.size()) {
      state->pending = line;
    } else {
      FeedLine(*state, line);
    }
  }
  WriteLines(*state);
}

void MailSpy::FeedLine(int slot, const ShortText& line) {
  if (!settings_.MailSpy || halted_) return;
  if (MailCaptureState* state = StateAt(slot)) {
    FeedLine(*state, line);
    WriteLines(*state);
  }
}

void MailSpy::FeedLine(MailCaptureState& state, const ShortText& line) {
  DetectHeader(state, line);
  if (!state.active || halted_) return;
  const auto length = static_cast<std::int32_t>(line.Length());
  state.bytesCaptured = SaturatingAdd(state.bytesCaptured, length + 2);
  ++state.lineCount;
  // The body's offset is a 16-bit number: a header that never ends stops it there.
  const auto offset = static_cast<std::uint16_t>(state.bytesCaptured > 0xFFFF ? 0xFFFF : state.bytesCaptured);

  if (state.headerForm == 1) {
    if (state.lineCount == 2) state.header.title = line;
    if (state.lineCount == 3 && StartsWith(line, "*** Bulletin-ID:")) {
      ShortText bid = Copy(line, 18, static_cast<int>(MessageHeader::kShortRoom));
      bid.Truncate(bid.Length() >= 4 ? bid.Length() - 4 : 0);
      state.header.bid = bid;
    }
    if (state.lineCount == 4) state.header.bodyOffset = offset;
  } else if (state.headerForm == 2) {
    if (line.Empty() && state.headerPhase == 1) {
      state.headerPhase = 2;
      state.header.bodyOffset = offset;
      state.remaining = state.header.fileSize;
    }
    if (state.headerPhase == 1 && StartsWith(line, "Subj:")) state.header.title = Copy(line, 6);
  }

  AppendLine(state, line);
  if (halted_) return;
  state.remaining = SaturatingAdd(state.remaining, -length);
  if (state.remaining <= 0) Finish(state);
}

std::string MailSpy::TempPath(const MailCaptureState& state) const {
  return Path(std::string(state.baseName.View()) + std::string(kTempExtension));
}

void MailSpy::AppendLine(MailCaptureState& state, const ShortText& line) {
  if (state.damaged) return;
  state.unwritten.append(line.View());
  state.unwritten.append(kCrLf);
}

void MailSpy::WriteLines(MailCaptureState& state) {
  if (state.unwritten.empty()) return;
  if (state.damaged || halted_) {
    state.unwritten.clear();
    return;
  }
  OsCode code = kNoError;
  if (!state.file.IsOpen()) {
    // The message's first lines: the file is opened for appending and stays open.
    const std::string path = TempPath(state);
    state.file = File(calls_);
    code = state.file.OpenAppend(path);
    if (code == kErrorTooManyOpenFiles) {
      state.unwritten.clear();
      Fail(kExitCannotAppend, path, code);
      return;
    }
  }
  if (code == kNoError) code = state.file.AppendWhole(state.unwritten);  // the kept text ends with whole lines
  state.unwritten.clear();
  if (code == kNoError) {
    faults_->Recovered(FileKind::MailCapture);
    return;
  }
  Damage(state, TempPath(state), code);
}

void MailSpy::CloseTempFile(MailCaptureState& state) {
  if (!state.file.IsOpen()) return;
  const OsCode code = state.file.Close();
  if (code != kNoError && !state.damaged) Damage(state, TempPath(state), code);
}

void MailSpy::Damage(MailCaptureState& state, const std::string& path, OsCode code) {
  if (state.file.IsOpen()) state.file.Close();  // no more lines go in
  state.damaged = true;
  state.damage = code;
  faults_->Report(FileKind::MailCapture, path, code);
}

bool MailSpy::DetectHeaderLine(const ShortText& line, MailCaptureState& candidate) {
  if (line.Length() < kShortestHeader) return false;
  if (line.Sub(17, 3) == "de:" && line.Sub(53, 4) == "Byte") {
    const std::int32_t p = Pos(line, " @");
    if (p == 0) return false;  // and form 2 is not tried
    candidate.headerForm = 1;
    candidate.dateColumn = 28;
    candidate.sizeEndColumn = 52;
    MessageHeader::Set(candidate.header.destination, line.View().substr(0, static_cast<std::size_t>(p - 1)),
                       MessageHeader::kShortRoom);
    MessageHeader::Set(candidate.header.atBbs, Copy(line, p + 2, 8), MessageHeader::kShortRoom);
    MessageHeader::Set(candidate.header.source, Copy(line, 21, 6), MessageHeader::kShortRoom);
    return true;
  }
  const std::int32_t bytesAt = Pos(line, " Bytes ");
  if (At(line, 8) != '>' || bytesAt <= 40 || (Pos(line, " Lines ") <= 30 && Pos(line, " Zeilen ") <= 30)) {
    return false;
  }
  const std::int32_t p = Pos(line, " >");
  if (p == 0) return false;
  candidate.headerForm = 2;
  candidate.headerPhase = 1;
  candidate.dateColumn = 19;
  candidate.sizeEndColumn = bytesAt - 1;
  MessageHeader::Set(candidate.header.source, line.View().substr(0, static_cast<std::size_t>(p)),
                     MessageHeader::kShortRoom);
  // The word from column p + 3 with the blank that ends it; none without that blank.
  const std::string_view rest = Copy(line, p + 3);
  const std::size_t blank = rest.find(' ');
  if (blank != std::string_view::npos) {
    MessageHeader::Set(candidate.header.destination, rest.substr(0, blank + 1), MessageHeader::kShortRoom);
  }
  return true;
}

void MailSpy::DetectHeader(MailCaptureState& state, const ShortText& line) {
  if (line.Length() < kShortestHeader) return;
  MailCaptureState fresh;
  if (DetectHeaderLine(line, fresh)) StartMessage(state, fresh, line);
}

void MailSpy::StartMessage(MailCaptureState& state, MailCaptureState& fresh, const ShortText& line) {
  // The size: the digits that end at sizeEndColumn.
  std::int32_t pos = fresh.sizeEndColumn;
  while (IsDigit(At(line, pos))) --pos;
  const std::int32_t digits = fresh.sizeEndColumn - pos;
  const std::int32_t size = digits > 0 ? TextToLong(Copy(line, pos + 1, digits)) : 0;
  if (size < 1) return;

  // The message before is finished; the new one keeps the connection's calls.
  const ShortText uploader = state.header.uploader;
  const ShortText downloader = state.header.downloader;
  Finish(state);
  fresh.header.uploader = uploader;
  fresh.header.downloader = downloader;

  // Size and times.
  fresh.header.fileSize = size;
  fresh.remaining = fresh.headerForm == 2 ? SaturatingAdd(size, kForm2HeaderRoom) : size;
  const std::int32_t c = fresh.dateColumn;
  fresh.header.createTime = DateToSeconds(DatePair(line, c), DatePair(line, c + 3), DatePair(line, c + 6),
                                          DatePair(line, c + 9), DatePair(line, c + 12), 0);
  fresh.header.downloadTime = now_();

  // The temporary file.
  state = std::move(fresh);
  if (!CreateTempFile(state)) return;

  // Counted as detected; the capture is on.
  mailsDetected_.fetch_add(1, std::memory_order_relaxed);
  state.active = true;
}

bool MailSpy::CreateTempFile(MailCaptureState& fresh) {
  bool madeRoot = false;
  // No number below searchFrom_ is free: the search does not start at 1 every time.
  std::uint32_t n = searchFrom_;
  for (;;) {
    while (n < numberTaken_.size() && numberTaken_[n]) ++n;
    ShortText base(kTempPrefix);
    base += LongToText(static_cast<std::int32_t>(n));
    const std::string path = Path(std::string(base.View()) + std::string(kTempExtension));
    if (n > kMaxTempNumber) {
      Fail(kExitCannotCreate, path, kErrorFileExists);
      return false;
    }
    File file(calls_);
    const OsCode code = file.CreateNew(path);
    if (code == kNoError || code == kErrorFileExists) {
      if (numberTaken_.size() <= n) numberTaken_.resize(n + 1, false);
      numberTaken_[n] = true;  // by this message, or by a file that is not ours
      if (code == kErrorFileExists) continue;
      file.Close();
      searchFrom_ = n + 1;
      fresh.baseName = base.Sub(0, MailCaptureState::kBaseNameRoom);
      fresh.tempNumber = n;
      faults_->Recovered(FileKind::MailCapture);
      return true;
    }
    if (code == kErrorPathNotFound && !madeRoot) {
      // The file's directory is the file root: made again, then a second try. (No
      // directory is ever named after received text.)
      madeRoot = true;
      if (!root_.empty()) CreateDir(root_, calls_);
      continue;
    }
    if (code == kErrorPathNotFound) {
      Fail(kExitPathMissing, path, code);
    } else if (code == kErrorTooManyOpenFiles) {
      Fail(kExitNoFreeName, path, code);
    } else if (code == kErrorDiskFull) {
      // A full disk loses this message, not the program.
      faults_->Report(FileKind::MailCapture, path, code);
    } else {
      Fail(kExitCannotCreate, path, code);
    }
    return false;
  }
}

int MailSpy::CleanUpTemporaryFiles() {
  std::vector<std::string> names;
  if (ListDirectory(root_, names, calls_) != kNoError) return 0;
  int removed = 0;
  for (const std::string& name : names) {
    std::string_view rest(name);
    if (rest.substr(0, kTempPrefix.size()) != kTempPrefix) continue;
    rest.remove_prefix(kTempPrefix.size());
    std::uint32_t n = 0;
    std::size_t digits = 0;
    while (digits < rest.size() && digits < kMaxTempDigits && rest[digits] >= '0' && rest[digits] <= '9')
      n = n * 10 + static_cast<std::uint32_t>(rest[digits++] - '0');
    if (digits == 0 || n == 0 || n > kMaxTempNumber || rest[0] == '0') continue;
    const std::string_view extension = rest.substr(digits);
    if (n < numberTaken_.size() && numberTaken_[n]) continue;  // a message of this run
    if (extension == kTempExtension || extension == kNewsExtension) {
      if (DeleteFile(Path(name), calls_) == kNoError) ++removed;
    } else if (extension == kKeptExtension) {
      // An empty kept text (left by a run on a full disk before an empty one was
      // removed at once) keeps nothing for the sysop and only held its number.
      if (FileIsEmpty(Path(name))) {
        if (DeleteFile(Path(name), calls_) == kNoError) ++removed;
        continue;
      }
      if (n > kNotedNumbers) continue;
      if (numberTaken_.size() <= n) numberTaken_.resize(n + 1, false);
      numberTaken_[n] = true;
    }
  }
  return removed;
}

void MailSpy::FinishCapture(int slot) {
  if (MailCaptureState* state = StateAt(slot)) Finish(*state);
}

void MailSpy::Finish(MailCaptureState& state) {
  if (!state.active) return;
  state.active = false;
  state.headerPhase = 0;
  WriteLines(state);
  CloseTempFile(state);  // before the store reads it or it is kept
  if (state.damaged) {
    KeepText(state, TempPath(state), state.damage);
    return;
  }
  switch (store_.StoreMessage(state.baseName, ShortText(kReceiver), state.header)) {
    case StoreResult::Stored:
      mailsStored_.fetch_add(1, std::memory_order_relaxed);
      status_.DrawStatus();
      break;
    case StoreResult::KnownBid: break;
    case StoreResult::Failed: KeepText(state, store_.LastFault().path, store_.LastFault().code); return;
  }
  ReleaseNumber(state);
}

void MailSpy::KeepText(MailCaptureState& state, std::string_view path, OsCode code) {
  const std::string base(state.baseName.View());
  const std::string kept = base + std::string(kKeptExtension);
  const std::string temp = Path(base + std::string(kTempExtension));
  // A text of which nothing went in (the disk was full from its first line) is no text
  // to keep: its file goes, and its number is free again.
  if (FileIsEmpty(temp) && DeleteFile(temp, calls_) == kNoError) {
    ReleaseNumber(state);
    faults_->Report(FileKind::Message, path, code, "Nachricht verloren");
    return;
  }
  std::string note;
  if (RenameIfAbsent(temp, Path(kept), calls_) == kNoError) {
    note = "Nachricht bleibt in " + kept;
  } else {
    note = "Nachricht nicht gespeichert";
  }
  // The number stays taken: by the kept text, or by what is left of the capture.
  state.tempNumber = 0;
  faults_->Report(FileKind::Message, path, code, note);
}

bool MailSpy::FileIsEmpty(const std::string& path) {
  File file(calls_);
  std::int64_t size = -1;
  return file.OpenRead(path) == kNoError && file.Size(size) == kNoError && size == 0;
}

void MailSpy::ReleaseNumber(MailCaptureState& state) {
  if (state.tempNumber != 0 && state.tempNumber < numberTaken_.size()) {
    numberTaken_[state.tempNumber] = false;
    if (state.tempNumber < searchFrom_) searchFrom_ = state.tempNumber;
  }
  state.tempNumber = 0;
}

void MailSpy::Fail(int code, std::string_view path, OsCode reason) {
  halted_ = true;
  // The end of the program is always told, whatever was told before.
  faults_->Recovered(FileKind::MailCapture);
  faults_->Report(FileKind::MailCapture, path, reason);
  exit_.Request(code);
}

}  // namespace qw
