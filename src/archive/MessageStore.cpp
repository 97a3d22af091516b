#include "archive/MessageStore.h"

#include <array>

#include "archive/ArchiveDir.h"
#include "archive/ArchiveNames.h"
#include "platform/File.h"
#include "support/DateTime.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

constexpr std::string_view kCrLf = "\r\n";

bool NonBlank(const ShortText& text) { return !RemoveBlanks(text).Empty(); }

// One group of header lines, cut at 255 bytes as a whole.
void WriteGroup(File& file, const ShortText& group) {
  if (!group.Empty()) file.Write(group.View());
}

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
      index_(settings, root, calls, clock) {}

std::string MessageStore::Path(std::string_view relative) const {
  if (root_.empty()) return std::string(relative);
  std::string path(root_);
  if (path.back() != '/') path.push_back('/');
  path.append(relative);
  return path;
}

bool MessageStore::StoreMessage(const ShortText& baseName, const ShortText& receiver, MessageHeader& header) {
  const std::string base = Path(baseName.View());
  const std::string dataPath = base + ".$DT";
  const std::string statePath = base + ".$WR";
  const std::string newsPath = base + ".$$$";

  // A bulletin heard before is dropped with its temporary files.
  if (header.bid.View() > std::string_view("   ") && bids_.FindBid(UpperText(header.bid))) {
    DeleteFile(dataPath, calls_);
    DeleteFile(statePath, calls_);
    return false;
  }
  // Remember the ID (an empty one is not stored).
  bids_.AddBid(UpperText(header.bid));

  // The news-format file: header lines, then the body.
  WriteNewsFile(baseName, receiver, header);

  // The board directory, one level below "BBS".
  CreateDir(Path(kBbsDirName), calls_);
  const ShortText board = BoardDirectoryName(header.destination);
  header.destination = board;
  const std::string boardPath = BbsPath(board.View());

  // The stored name: the first free one of 501 tries.
  bool stored = false;
  header.storeCounter = 0;
  while (!stored && header.storeCounter < kNameTries) {
    ++header.storeCounter;
    header.storedName = StoredFileName(header.bid, header.storeCounter);
    CreateDir(Path(boardPath), calls_);
    const std::string target = Path(boardPath + "\\" + std::string(header.storedName.View()));
    stored = RenameFile(newsPath, target, calls_) == kNoError;
  }
  if (!stored) header.storedName.Clear();

  // The temporary files go.
  DeleteFile(statePath, calls_);
  DeleteFile(dataPath, calls_);

  // The indices use the board name without blanks. A file that could not be
  // moved has nothing to link to and gets no entries.
  RemoveBlanksInPlace(header.destination);
  if (stored) index_.AddMessage(header, board);

  // The status area shows the new count.
  status_.DrawStatus();
  return true;
}

void MessageStore::WriteNewsFile(const ShortText& baseName, const ShortText& receiver, MessageHeader& header) {
  const std::string base = Path(baseName.View());
  File news(calls_);
  if (news.Create(base + ".$$$") != kNoError) return;

  const bool bulletin = NonBlank(header.bid);

  ShortText group;
  AddLine(group, ShortText("Subject: ") + header.title);
  AddLine(group, ShortText("From:") + " " + header.source);
  WriteGroup(news, group);

  group.Clear();
  header.downloader = Trim(header.downloader).Sub(0, MessageHeader::kCallRoom);
  if (!Trim(header.uploader).Empty() || !header.downloader.Empty()) {
    AddLine(group, ShortText("Path: ") + receiver + "!" + header.downloader + "!" + Trim(header.uploader) +
                       "!...!" + Trim(header.source));
  }
  WriteGroup(news, group);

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
  WriteGroup(news, group);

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
  WriteGroup(news, group);

  group.Clear();
  if (bulletin) AddLine(group, ShortText("X-BBS-BID:") + " " + header.bid);
  if (header.fileNumber > 0) {
    AddLine(group, ShortText("X-BBS-BC-FID: ") + LongToText(header.fileNumber) + "@" + Trim(header.uploader));
    AddLine(group, ShortText("X-BBS-BC-Filetype: ") + WordToText(header.fileType));
  }
  AddLine(group, ShortText("X-RX-Program: ") + identity_.title + " " + identity_.version);
  group += kCrLf;
  WriteGroup(news, group);

  // The body, from bodyOffset to the end, in blocks; a block not written whole ends it.
  File data(calls_);
  if (data.OpenRead(base + ".$DT") == kNoError && data.Seek(header.bodyOffset, SeekOrigin::kBegin) == kNoError) {
    std::array<char, kCopyBlock> block{};
    for (;;) {
      std::size_t got = 0;
      data.Read(block.data(), block.size(), got);
      if (got == 0) break;
      if (news.Write(block.data(), got) != kNoError || news.BytesWritten() != got) break;
      if (got < block.size()) break;
    }
  }
  data.Close();
  news.Close();
}

}  // namespace qw
