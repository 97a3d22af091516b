#include "archive/MessageStore.h"

#include <array>
#include <limits>
#include <vector>

#include "archive/ArchiveDir.h"
#include "archive/ArchiveNames.h"
#include "platform/File.h"
#include "platform/HostPath.h"
#include "support/DateTime.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kNewsExtension = ".$$$";

bool NonBlank(const ShortText& text) { return !RemoveBlanks(text).Empty(); }

void AddLine(ShortText& group, const ShortText& line) {
  group += line;
  group += kCrLf;
}

void AddDateLine(ShortText& group, std::string_view name, std::int32_t seconds) {
  if (seconds > 0) AddLine(group, ShortText(name) + MailDateText(seconds));
}

}  // namespace

MessageStore::MessageStore(const Settings& settings, StatusDisplay& status, const ProgramIdentity& identity,
                           BidStore& bids, std::string_view root, Syscalls& calls, LocalClock clock)
    : status_(status),
      identity_(identity),
      bids_(bids),
      root_(root),
      calls_(calls),
      index_(settings, root, calls, clock),
      journal_(RootedPath(root, BbsPath(kStoreJournalName)), calls),
      settings_(settings) {}

void MessageStore::SetFaultReport(FileFaultReport& faults) {
  faults_ = &faults;
  index_.SetFaultReport(faults);
}

bool MessageStore::Fail(std::string_view path, OsCode code) {
  fault_.path.assign(path);
  fault_.code = code;
  return false;
}

StoreResult MessageStore::StoreMessage(const ShortText& baseName, const ShortText& receiver, MessageHeader& header) {
  entry_ = StoreJournalEntry{};
  entry_.day = index_.Today();
  entry_.html = settings_.IdxHTML;
  const std::string base = Path(baseName.View());
  const std::string dataPath = base + ".$DT";
  const std::string statePath = base + ".$WR";
  const std::string newsPath = base + ".$$$";
  fault_ = StoreFault{};
  header.storedName.Clear();
  header.storeCounter = 0;

  // A bulletin heard before is dropped with its temporary files.
  if (KnowsBulletin(header.bid)) {
    DeleteFile(dataPath, calls_);
    DeleteFile(statePath, calls_);
    return StoreResult::KnownBid;
  }

  // The news-format file, header lines and body, complete or not at all; then its
  // place below "BBS". Only then is the message stored.
  const ShortText board = BoardDirectoryName(header.destination);
  const std::string boardPath = BbsPath(board.View());
  entry_.boardDir = board;
  bool stored = WriteNewsFile(base, receiver, header);
  header.destination = board;  // from here on in its path form
  stored = stored && EnsureDirectory(std::string(kBbsDirName)) && EnsureDirectory(boardPath) &&
           MoveToFreeName(baseName.View(), boardPath, header);
  if (!stored) {
    journal_.End();
    DeleteFile(newsPath, calls_);
    header.storedName.Clear();
    return StoreResult::Failed;
  }

  // Now the ID is remembered (an empty one is not stored).
  RecordBid(header.bid);

  // The temporary files go.
  DeleteFile(statePath, calls_);
  DeleteFile(dataPath, calls_);

  // The indices use the board name without blanks; the date index is that of the day
  // the journal names.
  RemoveBlanksInPlace(header.destination);
  index_.AddMessage(header, board, entry_.day, entry_.html, false);
  journal_.End();

  faults_->Recovered(FileKind::Message);
  status_.DrawStatus();
  return StoreResult::Stored;
}

bool MessageStore::KnowsBulletin(const ShortText& bid) {
  return bid.View() > std::string_view("   ") && bids_.FindBid(UpperText(bid));
}

bool MessageStore::EnsureDirectory(const std::string& relative) {
  if (directories_.count(relative) != 0) return true;
  const std::string path = Path(relative);
  const OsCode code = CreateDir(path, calls_);
  if (code != kNoError && !(code == kErrorAccessDenied && PathExists(path, calls_))) return Fail(path, code);
  directories_.insert(relative);
  return true;
}

void MessageStore::RecordBid(const ShortText& bid) {
  if (const OsCode code = bids_.AddBid(UpperText(bid)); code != kNoError) {
    faults_->Report(FileKind::BidStore, bids_.FilePath(), code);
  } else if (!bid.Empty()) {
    faults_->Recovered(FileKind::BidStore);
  }
}

bool MessageStore::FinishInterruptedStore() {
  StoreJournalEntry entry;
  if (!journal_.Read(entry)) {
    journal_.End();  // empty, or a record cut short: no store was under way past it
    return false;
  }
  // The news file still there: the run ended before the move, and nothing was stored.
  // Gone, and a file of its size under the name: the message is in place.
  File target(calls_);
  std::int64_t size = -1;
  const bool moved = !PathExists(Path(entry.newsPath), calls_) && target.OpenRead(Path(entry.target)) == kNoError &&
                     target.Size(size) == kNoError && size == entry.newsSize;
  target.Close();
  if (moved) {
    if (!KnowsBulletin(entry.header.bid)) RecordBid(entry.header.bid);
    const std::string base = entry.newsPath.substr(0, entry.newsPath.size() - kNewsExtension.size());
    DeleteFile(Path(base + ".$WR"), calls_);
    DeleteFile(Path(base + ".$DT"), calls_);
    MessageHeader header = entry.header;
    RemoveBlanksInPlace(header.destination);
    index_.AddMessage(header, entry.boardDir, entry.day, entry.html, true);
  }
  journal_.End();
  return moved;
}

bool MessageStore::MoveToFreeName(std::string_view base, const std::string& boardPath, MessageHeader& header) {
  const std::string newsPath = Path(std::string(base) + std::string(kNewsExtension));
  const ShortText prefix = StoredNamePrefix(header.bid);
  seriesKey_.assign(boardPath);
  seriesKey_.push_back('\\');
  seriesKey_.append(prefix.View());
  if (nextCounter_.size() >= kMaxSeries && nextCounter_.count(seriesKey_) == 0) {
    nextCounter_.clear();
    listed_.clear();
  }
  const auto [series, firstUse] = nextCounter_.try_emplace(seriesKey_, 1);
  std::int32_t& next = series->second;
  std::unordered_set<std::string>& taken = listed_[seriesKey_];
  if (firstUse) {
    std::vector<std::string> names;
    if (ListDirectory(Path(boardPath), names, calls_) == kNoError) taken.insert(names.begin(), names.end());
  }
  next = FirstUnlistedCounter(taken, prefix, next);

  bool madeAgain = false;
  for (std::int64_t number = next; number <= std::numeric_limits<std::int32_t>::max(); ++number) {
    const auto counter = static_cast<std::int32_t>(number);
    const ShortText name = StoredFileName(prefix, counter);
    const std::string relative = boardPath + "\\" + std::string(name.View());
    const std::string target = Path(relative);
    // The journal names the name before the move: a run killed after it knows where the
    // message went. (A journal that cannot be written only loses that knowledge.)
    entry_.newsPath.assign(base).append(kNewsExtension);
    entry_.target = relative;
    entry_.newsSize = newsSize_;
    entry_.header = header;
    entry_.header.storedName = name;
    entry_.header.storeCounter = counter;
    journal_.Begin(entry_);
    const OsCode code = RenameIfAbsent(newsPath, target, calls_);
    if (code == kNoError) {
      header.storeCounter = counter;
      header.storedName = name;
      next = counter + 1;
      return true;
    }
    if (code == kErrorFileExists) continue;  // taken: the next number
    if (code == kErrorPathNotFound && !madeAgain) {
      // The board directory went away while the program ran: made again, same number.
      madeAgain = true;
      directories_.erase(boardPath);
      if (!EnsureDirectory(boardPath)) return false;
      --number;
      continue;
    }
    next = counter;
    return Fail(target, code);
  }
  return Fail(Path(boardPath), kErrorFileExists);
}

std::int32_t MessageStore::FirstUnlistedCounter(const std::unordered_set<std::string>& taken, const ShortText& prefix,
                                                std::int32_t from) {
  if (taken.empty()) return from;
  std::int32_t counter = from;
  // A name listed is taken; one not listed is tried (the rename still tells).
  while (counter < std::numeric_limits<std::int32_t>::max() &&
         taken.count(HostPath(StoredFileName(prefix, counter).View())) != 0)
    ++counter;
  return counter;
}

bool MessageStore::WriteNewsFile(const std::string& base, const ShortText& receiver, MessageHeader& header) {
  const std::string newsPath = base + std::string(kNewsExtension);
  newsSize_ = 0;
  File news(calls_);
  if (const OsCode code = news.Create(newsPath); code != kNoError) return Fail(newsPath, code);

  const bool bulletin = NonBlank(header.bid);
  // The header lines in groups, each cut at 255 bytes as a whole; written in one go.
  std::string head;

  ShortText group;
  AddLine(group, ShortText("Subject: ") + header.title);
  AddLine(group, ShortText("From:") + " " + header.source);
  head += group.View();

  group.Clear();
  header.downloader = Trim(header.downloader).Sub(0, MessageHeader::kCallRoom);
  if (!Trim(header.uploader).Empty() || !header.downloader.Empty()) {
    AddLine(group, ShortText("Path: ") + receiver + "!" + header.downloader + "!" + Trim(header.uploader) + "!...!" +
                       Trim(header.source));
  }
  head += group.View();

  group.Clear();
  if (bulletin) {
    AddLine(group, ShortText("Newsgroup: ampr.bbs.") + LowerText(header.destination));
    AddLine(group, ShortText("Distribution: ") + Trim(header.atBbs));
    AddLine(group, ShortText("Message-ID: ") + "<" + header.bid + "@" + kMessageIdDomain + ">");
  } else {
    AddLine(group, ShortText("To: ") + LowerText(header.destination));
  }
  AddLine(group, ShortText("Date: ") + MailDateText(header.createTime));
  if (NonBlank(header.keywords)) AddLine(group, ShortText("Keywords: ") + Trim(header.keywords));
  head += group.View();

  group.Clear();
  AddLine(group, ShortText("X-Length: ") + LongToText(header.fileSize) + " Bytes ");
  AddDateLine(group, "X-Last-Mod: ", header.lastModified);
  AddDateLine(group, "X-Uploadt.: ", header.uploadTime);
  AddDateLine(group, "X-Download: ", header.downloadTime);
  AddDateLine(group, "X-Lifetime: ", header.expireTime);
  if (header.downloadCount != 0) AddLine(group, ShortText("X-Downloadcount: ") + LongToText(header.downloadCount));
  if (static_cast<std::uint8_t>(header.bbsMsgType) > 0x20) {
    ShortText line("X-BBS-Msg-Type: ");
    line += header.bbsMsgType;
    AddLine(group, line);
  }
  head += group.View();

  group.Clear();
  if (bulletin) AddLine(group, ShortText("X-BBS-BID:") + " " + header.bid);
  if (header.fileNumber > 0) {
    AddLine(group, ShortText("X-BBS-BC-FID: ") + LongToText(header.fileNumber) + "@" + Trim(header.uploader));
    AddLine(group, ShortText("X-BBS-BC-Filetype: ") + WordToText(header.fileType));
  }
  AddLine(group, ShortText("X-RX-Program: ") + identity_.title + " " + identity_.version);
  group += kCrLf;
  head += group.View();
  if (const OsCode code = news.WriteAll(head); code != kNoError) return Fail(newsPath, code);
  newsSize_ = static_cast<std::int64_t>(head.size());

  if (!CopyBody(base + ".$DT", header.bodyOffset, news, newsPath)) return false;
  if (const OsCode closed = news.Close(); closed != kNoError) return Fail(newsPath, closed);
  return true;
}

// The body, from bodyOffset to the end, in blocks. A data file that is not there gives
// a message of the header only; one that cannot be read, or a block not written whole,
// fails the message.
bool MessageStore::CopyBody(const std::string& dataPath, std::uint16_t bodyOffset, File& news,
                            const std::string& newsPath) {
  File data(calls_);
  OsCode code = data.OpenRead(dataPath);
  if (code == kErrorFileNotFound || code == kErrorPathNotFound) return true;
  if (code == kNoError) code = data.Seek(bodyOffset, SeekOrigin::Begin);
  if (code != kNoError) return Fail(dataPath, code);
  std::array<char, kCopyBlock> block{};
  for (;;) {
    std::size_t got = 0;
    if (code = data.Read(block.data(), block.size(), got); code != kNoError) return Fail(dataPath, code);
    if (got == 0) break;
    if (code = news.WriteAll(block.data(), got); code != kNoError) return Fail(newsPath, code);
    newsSize_ += static_cast<std::int64_t>(got);
    if (got < block.size()) break;
  }
  data.Close();
  return true;
}

}  // namespace qw
