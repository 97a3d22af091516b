#include "archive/MailIndex.h"

#include "archive/ArchiveNames.h"

#include "archive/ArchiveDir.h"
#include "support/DateTime.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// How far back from an index's end the entry of an interrupted store is looked for.
constexpr std::size_t kEntryLookBack = 64 * 1024;

constexpr std::string_view kMailIndexHtml = "MAIL_IDX.HTM";
constexpr std::string_view kMailIndexText = "MAIL_IDX.TXT";
constexpr std::string_view kMailIndexHead = "<HTML><head><title>Meta Index Mail</title></head><BODY><p>";

// HtmlEscape works on ShortText; a run of this many bytes escapes to at most 7 bytes
// each (&szlig;), which still fits.
constexpr std::size_t kEscapeRun = 32;

void AppendFit(std::string& out, const ShortText& text, int width) { out.append(FitLeft(text, width).View()); }

}  // namespace

MailIndex::MailIndex(const Settings& settings, std::string_view root, Syscalls& calls, LocalClock clock)
    : settings_(settings), root_(root), calls_(calls), clock_(clock) {}

std::string MailIndex::EscapeText(std::string_view text) {
  std::string out;
  ShortText run;
  auto flush = [&out, &run] {
    out.append(HtmlEscape(run).View());
    run.Clear();
  };
  for (char c : text) {
    if (c == '&' || c == '"') {
      flush();
      out.append(c == '&' ? "&amp;" : "&quot;");
      continue;
    }
    run.Append(c);
    if (run.Length() == kEscapeRun) flush();
  }
  flush();
  return out;
}

std::string MailIndex::LinkTarget(std::string_view path) {
  std::string out;
  for (char c : path) {
    const auto b = static_cast<std::uint8_t>(c);
    const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                       b == '.' || b == '_' || b == '~' || b == '/';
    if (plain) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(HexNibble(b >> 4));
      out.push_back(HexNibble(b));
    }
  }
  return out;
}

std::string_view MailIndex::DiskName(std::string_view name) {
  if (name == "." || name == "..") return name;
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
  return name;
}

bool MailIndex::Fault(const std::string& path, OsCode code) {
  faults_->Report(FileKind::MailIndex, path, code);
  return false;
}

OsCode MailIndex::AppendLine(File& file, std::string_view line) {
  line_.assign(line);
  line_.append(kLineEnd);
  return file.AppendWhole(line_);
}

OsCode MailIndex::OpenIndex(File& file, const std::string& path, std::string_view head, bool& created) {
  created = false;
  // Only a missing index is made anew: one that is there but cannot be opened just now
  // (too many files open, say) keeps what it holds.
  OsCode code = file.OpenAppend(path);
  if (code != kErrorFileNotFound && code != kErrorPathNotFound) return code;
  if (code = file.Create(path); code != kNoError) return code;
  if (!head.empty()) {
    if (code = AppendLine(file, head); code != kNoError) {
      file.Close();
      DeleteFile(path, calls_);
      return code;
    }
  }
  created = true;
  return kNoError;
}

bool MailIndex::AppendMailIndexLine(std::string_view line) { return AppendMailIndexLine(line, settings_.IdxHTML); }

bool MailIndex::AppendMailIndexLine(std::string_view line, bool html) {
  const std::string path = Path(BbsPath(html ? kMailIndexHtml : kMailIndexText));
  File file(calls_);
  bool created = false;
  OsCode code = OpenIndex(file, path, html ? kMailIndexHead : std::string_view(), created);
  if (code == kNoError) code = AppendLine(file, line);
  // The line is in once it is written: a close that fails then is told, but the new
  // index that the line names stays.
  if (file.IsOpen()) {
    if (const OsCode closed = file.Close(); closed != kNoError && code == kNoError) Fault(path, closed);
  }
  return code == kNoError || Fault(path, code);
}

bool MailIndex::AddToIndex(std::string_view relative, std::string_view head, std::string_view mailIndexLine,
                           const MessageHeader& header, std::string_view link, std::string_view prefix, bool html,
                           bool onlyMissing) {
  const std::string path = Path(relative);
  File file(calls_);
  bool created = false;
  OsCode code = OpenIndex(file, path, html ? head : std::string_view(), created);
  if (code != kNoError) return Fault(path, code);
  // A new index that the mail index does not name would never be found: it goes again,
  // to be made whole with the next message. (A run killed between the two left an
  // index that the mail index may not name yet.)
  const bool nameIt =
      created || (onlyMissing && !HoldsLine(Path(BbsPath(html ? kMailIndexHtml : kMailIndexText)), mailIndexLine, 0));
  if (nameIt && !AppendMailIndexLine(mailIndexLine, html)) {
    file.Close();
    if (created) DeleteFile(path, calls_);
    return false;
  }
  const std::string line = EntryLine(header, link, prefix, html);
  // The entry of a store a killed run began is near the end if it is there at all.
  if (onlyMissing && !created && HoldsLine(path, line, kEntryLookBack)) return true;
  code = AppendLine(file, line);
  const OsCode closed = file.Close();
  if (code == kNoError) code = closed;
  return code == kNoError || Fault(path, code);
}

void MailIndex::AddMessage(const MessageHeader& header, const ShortText& boardDir) {
  AddMessage(header, boardDir, clock_(), settings_.IdxHTML, false);
}

bool MailIndex::HoldsLine(const std::string& path, std::string_view line, std::size_t tail) {
  File file(calls_);
  std::int64_t size = 0;
  if (file.OpenRead(path) != kNoError || file.Size(size) != kNoError) return false;
  const std::int64_t from =
      tail == 0 || size <= static_cast<std::int64_t>(tail) ? 0 : size - static_cast<std::int64_t>(tail);
  std::string text(static_cast<std::size_t>(size - from), '\0');
  std::size_t got = 0;
  if (file.Seek(from, SeekOrigin::Begin) != kNoError || file.Read(text.data(), text.size(), got) != kNoError)
    return false;
  text.resize(got);
  std::string whole(kLineEnd);
  whole.append(line);
  whole.append(kLineEnd);
  return text.rfind(whole.substr(kLineEnd.size()), 0) == 0 || text.find(whole) != std::string::npos;
}

void MailIndex::AddMessage(const MessageHeader& header, const ShortText& boardDir, const LocalTime& day, bool html,
                           bool onlyMissing) {
  const std::string_view board = DiskName(header.destination.View());
  const std::string_view folder = DiskName(boardDir.View());
  const std::string_view stored = header.storedName.View();

  // The board index lies in the directory named by the board without blanks; the file
  // may lie in the directory with them.
  std::string boardIndex = BbsPath(board);
  CreateDir(Path(boardIndex), calls_);
  boardIndex.append(html ? "/INDEX.HTM" : "/INDEX.TXT");

  std::string fromBoard;
  if (folder != board) {
    fromBoard.append("../");
    fromBoard.append(folder);
    fromBoard.push_back('/');
  }
  fromBoard.append(stored);

  bool whole = false;
  {
    std::string head;
    std::string line;
    if (html) {
      const std::string title = "Mail-Index Rubrik " + EscapeText(board);
      head = "<HTML><head><title>" + title + " </title></head><BODY><h1>" + title +
             "</h1><A HREF=\"../MAIL_IDX.HTM\">Rubriken</A><p><pre>";
      line = "*** <A HREF=\"" + LinkTarget(board) + "/INDEX.HTM\">" + EscapeText(board) + "</A>  ";
    } else {
      line = "*** " + std::string(board) + " ... " + std::string(board) + "/INDEX.TXT";
    }
    whole = AddToIndex(boardIndex, head, line, header, fromBoard, "../", html, onlyMissing);
  }
  // A date index entry links to the board index: when that could not be made (told
  // already), the message gets no date entry, so no link leads nowhere.
  if (!whole && !PathExists(Path(boardIndex), calls_)) return;

  {
    const LocalTime today = day;
    const ShortText stamp = DateStamp(today);
    const ShortText dateText = DateText(today);
    std::string head;
    std::string line;
    if (html) {
      const std::string title = "Mail-Index f&uuml;r " + std::string(HtmlEscape(dateText).View());
      head = "<HTML><head><title>" + title + "</title></head><BODY><h1>" + title +
             "</h1><A HREF=\"MAIL_IDX.HTM\">Rubriken</A><pre>";
      line = "*** <A HREF=\"" + std::string(stamp.View()) + ".htm\">" + std::string(HtmlEscape(dateText).View()) +
             "</A>  ";
    } else {
      line = "*** " + std::string(dateText.View()) + " ... " + std::string(stamp.View()) + ".Txt";
    }
    std::string dateIndex = BbsPath(stamp.View());
    dateIndex.append(html ? ".htm" : ".Txt");
    std::string link(folder);
    link.push_back('/');
    link.append(stored);
    whole = AddToIndex(dateIndex, head, line, header, link, "", html, onlyMissing) && whole;
  }
  if (whole) faults_->Recovered(FileKind::MailIndex);
}

OsCode MailIndex::WriteIndexEntry(File& indexFile, const MessageHeader& header, std::string_view link,
                                  std::string_view prefix, bool html) {
  return AppendLine(indexFile, EntryLine(header, link, prefix, html));
}

std::string MailIndex::EntryLine(const MessageHeader& header, std::string_view link, std::string_view prefix,
                                 bool html) {
  const std::string_view board = DiskName(header.destination.View());
  std::string line;
  if (html) {
    line.append("<A HREF=\"");
    line.append(LinkTarget(prefix));
    line.append(LinkTarget(board));
    line.append("/INDEX.HTM\">");
    line.append(EscapeText(FitLeft(header.destination, 8).View()));
    line.append("</A> ");

    // The sender's name as a directory beside the boards: linked only when there is
    // such a directory, so that no link leads nowhere.
    const ShortText senderDir = BoardDirectoryName(header.source);
    const std::string senderPath = BbsPath(DiskName(senderDir.View()));
    const bool linkSender = !Trim(header.source).Empty() && PathExists(Path(senderPath), calls_);
    if (linkSender) {
      line.append("<A HREF=\"");
      line.append(LinkTarget(prefix));
      line.append(LinkTarget(DiskName(senderDir.View())));
      line.append("\">");
    }
    line.append(EscapeText(FitLeft(header.source, 7).View()));
    line.append(linkSender ? "</A> " : " ");

    line.append(" <A HREF=\"");
    line.append(LinkTarget(link));
    line.append("\">");
    line.append(EscapeText(FitLeft(header.title, 35).View()));
    line.append("</A> ");

    line.append(" @");
    line.append(EscapeText(FitLeft(header.atBbs, 7).View()));
    line.append(" ");

    line.append(LongToTextWidth(header.fileSize, 6).View());
    line.append(" Byte  ");

    line.append(" $");
    line.append(EscapeText(header.bid.View()));
    line.append("<br>");
  } else {
    AppendFit(line, header.destination, 8);
    line.append(LongToTextWidth(header.storeCounter, 5).View());
    line.append(" ");
    line.append(LongToTextWidth(header.fileSize, 6).View());
    line.append(" ");
    AppendFit(line, header.title, 25);
    line.append(" <");
    AppendFit(line, header.source, 7);
    line.append(" @");
    AppendFit(line, header.atBbs, 4);
    line.append(" ID:");
    line.append(HexLong(static_cast<std::uint32_t>(header.fileNumber)).View());
    line.append(" $");
    line.append(header.bid.View());
    line.append(" file:");
    line.append(link);
  }
  return line;
}

}  // namespace qw
