// The HTML indices as a browser shows them: the real program files the demo's
// forwarding session and then a replay of hostile traffic (calls, boards, senders,
// titles and bulletin IDs full of markup, entities, quotes, umlauts, "..", "\" and
// blanks); headless Chromium opens every index it wrote. Every link must reach an
// existing file of the archive (Chromium itself opens the ones with escaped bytes),
// every received text must show as the text it was, and no element or attribute may
// appear that the program did not write.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "link/ReplayRecorder.h"
#include "platform/Cp850.h"
#include "support/ByteView.h"
#include "support/ShortText.h"
#include "testsupport/Chromium.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

namespace fs = std::filesystem;

std::string Quelwick() { return BinDir() + "/quelwick"; }

// ---- the hostile traffic ----

std::string Pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::size_t Length(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const std::string& line : lines) total += line.size();
  return total;
}

// A message in the first header form: board and distribution in columns 1-17, "de:"
// and the sender from 18, the date from 28, the size (every line of the message, the
// header line too) ending in column 52, "Bytes" from 54.
std::vector<std::string> Form1(std::string_view boardAt, std::string_view from, std::string_view title,
                               std::string_view thirdLine) {
  auto header = [&](std::size_t size) {
    const std::string digits = std::to_string(size);
    return Pad(std::string(boardAt), 17) + "de:" + Pad(std::string(from), 6) + " 12.12.26 18:30" +
           std::string(11 - digits.size(), ' ') + digits + " Bytes";
  };
  std::vector<std::string> lines = {header(0),      std::string(title),    std::string(thirdLine),
                                    "Lifetime: 30", "Text der Nachricht.", "73"};
  lines[0] = header(Length(lines));
  return lines;
}

// A message in the second form: the sender padded to 6, " > ", the board padded to 8,
// the date from column 19, " Lines " and " Bytes " with the size of the body (the lines
// after the empty one).
std::vector<std::string> Form2(std::string_view from, std::string_view board, std::string_view subject) {
  const std::vector<std::string> body = {"Hallo", "73"};
  std::vector<std::string> lines = {Pad(std::string(from), 6) + " > " + Pad(std::string(board), 8) +
                                        " 18.12.26 09:15 2 Lines " + std::to_string(Length(body)) + " Bytes #90",
                                    "Subj: " + std::string(subject), ""};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

// One message of the hostile session and what its index entries must show.
struct HostileMail {
  std::vector<std::string> lines;  // as sent (CP850)
  std::string boardIndex;          // below BBS, as on disk (CP850)
  std::string file;                // the stored message, below BBS
  std::string boardLink;           // the text of its link in the mail index (UTF-8)
  std::string title;               // the text of the message's link, blanks at the end aside
  std::vector<std::string> shown;  // more texts its entries show
};

std::vector<HostileMail> HostileMails() {
  return {
      {Form1("<i>&\"' @EU", "DL1QW", "Grüße ÄÖÜ & \"Anführung\" 'x'"_cp, "*** Bulletin-ID: ..\\ä\"&<x> ***"_cp),
       "<i>&\"'/INDEX.HTM",
       std::string("<i>&\"'/..Xä\"&<1.Txt"_cp),
       "<i>&\"'",
       "Grüße ÄÖÜ & \"Anführung\" 'x'",
       {"<i>&\"'", "$..\\ä\"&<x>"}},
      // The sender is the board above: its name is linked as that board's directory.
      {Form1("<b>bold</b> @&\"ä"_cp, "<i>&\"'", "<script>x</script><b>bold</b>&amp;",
             "*** Bulletin-ID: <b>bold</b>&amp;\"ä..\\ ***"_cp),
       "<b>bold<Xb>/INDEX.HTM",
       "<b>bold<Xb>/<b>bold1.Txt",
       "<b>bold<Xb>",
       "<script>x</script><b>bold</b>&amp;",
       {"<b>bold<", "<i>&\"'", "@&\"ä de:", "$<b>bold</b>&amp;\"ä..\\"}},
      // "\" and a blank in the board: the file lies in "MYXBO ARD", the index in "MYXBOARD".
      {Form1("MY\\BO ARD @WW", "DK7XY", "..\\..\\etc\\passwd <br> %41%00", "*** Bulletin-ID: A+B/C:D\\E ***"),
       "MYXBOARD/INDEX.HTM",
       "MYXBO ARD/AXBXCXD1.Txt",
       "MYXBOARD",
       "..\\..\\etc\\passwd <br> %41%00",
       {"MYXBOARD", "$A+B/C:D\\E"}},
      {Form1(".. @EU", "DK7XY", "\"q\" & 's' </pre><h1>x</h1>", "*** Persönliche Nachricht ***"_cp),
       "X/INDEX.HTM",
       "X/1.Txt",
       "X",
       "\"q\" & 's' </pre><h1>x</h1>",
       {}},
      {Form2("<u>&\"ä"_cp, "ÄÖÜ&\"<i>"_cp, "<img src=x onerror=alert(1)>"),
       std::string("ÄÖÜ&\"<i>/INDEX.HTM"_cp),
       std::string("ÄÖÜ&\"<i>/1.Txt"_cp),
       "ÄÖÜ&\"<i>",
       " <img src=x onerror=alert(1)>",
       {"ÄÖÜ&\"<i>", "<u>&\"ä"}},
      // Spelled like an index of the archive.
      {Form1("Mail.Htm. @EU", "DL1QW", "Rubrik wie eine Indexdatei", "*** Bulletin-ID: MAILHTM1 ***"),
       "MailXHtmX/INDEX.HTM",
       "MailXHtmX/MAILHTM1.Txt",
       "MailXHtmX",
       "Rubrik wie eine Indexdatei",
       {"MailXHtm"}},
      // A blank and a dot at the end, which the file system does not keep.
      {Form1("TRAIL . @EU", "DL1QW", "Punkt am Ende", "*** Persönliche Nachricht ***"_cp),
       "TRAIL/INDEX.HTM",
       "TRAIL/1.Txt",
       "TRAIL",
       "Punkt am Ende",
       {"TRAIL."}},
      // A title of nothing but characters to escape: cut to 35 before escaping.
      {Form1("LONG @EU", "DL1QW", std::string(40, '<') + std::string(40, '&'), "*** Bulletin-ID: LONG1 ***"),
       "LONG/INDEX.HTM",
       "LONG/LONG11.Txt",
       "LONG",
       std::string(35, '<'),
       {}},
  };
}

// The spies of the hostile traffic: the calls of each and what its index line shows
// (the spy index writes "«»" between the calls, which the umlaut entities show as "<>").
struct HostileSpy {
  std::string from, to;
  std::string shown;  // UTF-8
};

const std::string kLongFrom(60, '"');

std::vector<HostileSpy> HostileSpies() {
  return {
      {"<b>DB0EV</b>", std::string("DL&amp;\"Q'ä"_cp), "<b>DB0EV</b><>DL&amp;\"Q'ä"},
      {"<script>alert(1)</script>", std::string("Ä«Ö»Ü"_cp), "<script>alert(1)</script><>Ä<Ö>Ü"},
      {"<a href=\"javascript:alert(1)\">x</a>", "DB0QWK", "<a href=\"javascript:alert(1)\">x</a><>DB0QWK"},
      // Too long for the line: whole characters are dropped, never part of an entity.
      {kLongFrom, std::string(40, '&'), ""},
  };
}

void AppendRecord(std::ofstream& out, const std::string& header, std::string_view info) {
  std::uint8_t record[ReplayRecorder::kMaxRecord];
  const std::size_t size = ReplayRecorder::EncodeRecord(ShortText(header), ByteView(info), record);
  out.write(reinterpret_cast<const char*>(record), static_cast<std::streamsize>(size));
}

// The replay: the first spy's caller forwards every hostile message, in I frames of at
// most 100 bytes with a trailer and a digipeater full of markup; each other spy sends
// one frame.
void WriteHostileReplay(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const std::vector<HostileSpy> spies = HostileSpies();
  std::string text;
  for (const HostileMail& mail : HostileMails())
    for (const std::string& line : mail.lines) text += line + "\r";
  std::vector<std::string> frames;
  for (std::size_t at = 0; at < text.size(); at += 100) frames.push_back(text.substr(at, 100));
  // A window of closing lines, so that every message has left the spy's reordering
  // slots before the spy closes at the end of the replay.
  for (int i = 1; i <= 8; ++i) frames.push_back("*** Ende " + std::to_string(i) + "\r");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    AppendRecord(out,
                 "fm " + spies[0].from + " to " + spies[0].to + " via <i>R</i>* ctl I0" + std::to_string(i % 8) +
                     " pid F0 - <script>t</script>",
                 frames[i]);
  }
  for (std::size_t i = 1; i < spies.size(); ++i)
    AppendRecord(out, "fm " + spies[i].from + " to " + spies[i].to + " ctl I00 pid F0", "Hallo\r");
}

// ---- reading the pages ----

struct Link {
  std::string href;
  std::string target;  // below the work directory, percent-decoded; "" when it leads out
  std::string text;
};

struct Page {
  bool loaded = false;
  std::string dom;  // as Chromium wrote it
  Dom content;
  std::vector<Link> links;
  bool Shows(std::string_view text) const { return content.text.find(text) != std::string::npos; }
  const Link* LinkTo(const std::string& target) const {
    for (const Link& link : links)
      if (link.target == target) return &link;
    return nullptr;
  }
};

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The file a relative link of the page `page` (below the work directory) names, as a
// path below the work directory; "" for a link with a scheme, an absolute path, a query
// or a fragment, or one that leaves the work directory.
std::string ResolveLink(const std::string& page, const std::string& href) {
  if (href.empty() || href[0] == '/' || href.find_first_of("?#") != std::string::npos) return "";
  const std::size_t colon = href.find(':');
  if (colon != std::string::npos && colon < href.find('/')) return "";
  std::vector<std::string> segments;
  const std::string dir = fs::path(page).parent_path().string();
  auto add = [&segments](const std::string& joined, bool decode) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = joined.find('/', start);
      const std::string raw = joined.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const std::string segment = decode ? PercentDecode(raw) : raw;
      if (segment == "..") {
        if (segments.empty()) return false;
        segments.pop_back();
      } else if (!segment.empty() && segment != ".") {
        segments.push_back(segment);
      }
      if (end == std::string::npos) return true;
      start = end + 1;
    }
  };
  if ((!dir.empty() && !add(dir, false)) || !add(href, true)) return "";
  std::string target;
  for (const std::string& segment : segments) target += (target.empty() ? "" : "/") + segment;
  return target;
}

class HtmlIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = FindChromium();
    if (chromium_.empty())
      GTEST_SKIP() << "chromium is not installed (Debian packages chromium and chromium-driver; or set "
                      "QUELWICK_CHROMIUM to the browser)";
    ASSERT_EQ(access(chromium_.c_str(), X_OK), 0) << "QUELWICK_CHROMIUM names no program: " << chromium_;

    std::ofstream(work_ / "Moni.Ini", std::ios::binary) << "MailSpy=true\r\nSpy=true\r\n";
    const ProcessResult demo =
        RunProcess({{Quelwick(), "--source", "demo", "--rate", "0", "--once"}, work_.Path(), {}, ""});
    ASSERT_FALSE(demo.timedOut);
    ASSERT_EQ(demo.exitCode, 0) << demo.errors;
    WriteHostileReplay(work_ / "hostile.rpl");
    const std::string replay = "replay:" + (work_ / "hostile.rpl");
    const ProcessResult hostile = RunProcess({{Quelwick(), "--source", replay, "--rate", "0"}, work_.Path(), {}, ""});
    ASSERT_FALSE(hostile.timedOut);
    ASSERT_EQ(hostile.exitCode, 0) << hostile.errors;
  }

  // Opens a page (below the work directory) in Chromium and checks its markup and links.
  Page Open(const std::string& page) {
    SCOPED_TRACE(page);
    Page result;
    const DomDump dump = DumpDom(chromium_, FileUrl(work_ / page));
    EXPECT_TRUE(dump.ok) << (dump.timedOut ? "no DOM within the deadline\n" : "") << dump.errors;
    EXPECT_NE(dump.dom.find("<html"), std::string::npos) << "Chromium could not load it";
    result.loaded = dump.ok && !dump.dom.empty();
    result.dom = dump.dom;
    result.content = ReadDom(dump.dom);
    ExpectOwnMarkupOnly(result.content);
    for (const DomElement& element : result.content.elements) {
      if (element.name != "a") continue;
      const std::string* href = element.Attribute("href");
      EXPECT_NE(href, nullptr) << "a link without a target: " << element.text;
      if (href == nullptr) continue;
      Link link{*href, ResolveLink(page, *href), element.text};
      EXPECT_FALSE(link.target.empty()) << "the link " << link.href << " leads out of the archive";
      EXPECT_TRUE(!link.target.empty() && FileExists(work_ / link.target))
          << "the link " << link.href << " (" << link.text << ") reaches no file";
      if (link.href.find('%') != std::string::npos) ExpectChromiumReaches(page, link);
      result.links.push_back(link);
    }
    return result;
  }

  // Only the elements the indices are made of, each head element once, and no
  // attribute but the links' targets.
  static void ExpectOwnMarkupOnly(const Dom& dom) {
    static const std::set<std::string> kOwn = {"html", "head", "title", "body", "h1", "p", "pre", "a", "br"};
    for (const DomElement& element : dom.elements) {
      EXPECT_TRUE(kOwn.count(element.name)) << "an element the program did not write: <" << element.name << ">";
      for (const auto& [name, value] : element.attributes)
        EXPECT_TRUE(element.name == "a" && name == "href")
            << "an attribute the program did not write: " << element.name << " " << name << "=" << value;
    }
    for (const char* once : {"html", "head", "title", "body"}) EXPECT_EQ(dom.Count(once), 1u) << once;
    for (const char* atMostOnce : {"h1", "p", "pre"}) EXPECT_LE(dom.Count(atMostOnce), 1u) << atMostOnce;
  }

  // A target whose name needed escaping is opened by Chromium through the link itself,
  // so that the browser's own reading of the escapes reaches the file.
  void ExpectChromiumReaches(const std::string& page, const Link& link) {
    if (link.target.empty() || !reached_.insert(link.target).second) return;
    const std::string base = FileUrl(fs::path(work_ / page).parent_path().string());
    const DomDump dump = DumpDom(chromium_, base + "/" + link.href);
    EXPECT_TRUE(dump.ok && !dump.dom.empty()) << "Chromium reaches nothing through " << link.href << "\n"
                                              << dump.errors;
    if (link.target.ends_with(".Txt")) {
      EXPECT_NE(dump.dom.find("Subject: "), std::string::npos) << link.href;
    }
  }

  // Every path below BBS, for failure messages.
  std::string Listing() const {
    std::string list;
    for (const auto& entry : fs::recursive_directory_iterator(work_ / "BBS")) list += entry.path().string() + "\n";
    return list;
  }

  std::string chromium_;
  TempDir work_;
  std::set<std::string> reached_;
};

TEST_F(HtmlIndexTest, MailIndicesShowReceivedTextAsTextAndEveryLinkReachesItsFile) {
  // Every index the program wrote: the mail index, the date indices, the board indices.
  std::map<std::string, Page> pages;
  std::vector<std::string> dateIndices, boardIndices, messages;
  for (const auto& entry : fs::directory_iterator(work_ / "BBS")) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.ends_with(".htm")) dateIndices.push_back("BBS/" + name);
    if (!entry.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(entry.path())) {
      const std::string inner = file.path().filename().string();
      if (inner == "INDEX.HTM") boardIndices.push_back("BBS/" + name + "/" + inner);
      if (inner.ends_with(".Txt")) messages.push_back("BBS/" + name + "/" + inner);
    }
  }
  ASSERT_FALSE(dateIndices.empty());
  pages["BBS/MAIL_IDX.HTM"] = Open("BBS/MAIL_IDX.HTM");
  for (const std::string& page : dateIndices) pages[page] = Open(page);
  for (const std::string& page : boardIndices) pages[page] = Open(page);
  const Page& mailIndex = pages["BBS/MAIL_IDX.HTM"];
  ASSERT_TRUE(mailIndex.loaded);

  // Each index is linked from the mail index, each message from its board's index and
  // from a date index.
  for (const std::string& page : dateIndices) EXPECT_NE(mailIndex.LinkTo(page), nullptr) << page;
  for (const std::string& page : boardIndices) EXPECT_NE(mailIndex.LinkTo(page), nullptr) << page;
  auto linkedFrom = [&](const std::vector<std::string>& indices, const std::string& target) -> const Link* {
    for (const std::string& page : indices)
      if (const Link* link = pages[page].LinkTo(target)) return link;
    return nullptr;
  };
  for (const std::string& message : messages) {
    EXPECT_NE(linkedFrom(boardIndices, message), nullptr) << message << " is in no board index";
    EXPECT_NE(linkedFrom(dateIndices, message), nullptr) << message << " is in no date index";
  }

  // The received texts show as they were sent.
  for (const HostileMail& mail : HostileMails()) {
    const std::string file = "BBS/" + mail.file;
    const std::string boardIndex = "BBS/" + mail.boardIndex;
    SCOPED_TRACE(file);
    ASSERT_TRUE(FileExists(work_ / file)) << "not filed where expected; the archive holds:\n" << Listing();
    const Link* boardLink = mailIndex.LinkTo(boardIndex);
    ASSERT_NE(boardLink, nullptr);
    EXPECT_EQ(TrimRight(boardLink->text), mail.boardLink);
    const Page& board = pages[boardIndex];
    const Link* inBoard = board.LinkTo(file);
    const Link* inDate = linkedFrom(dateIndices, file);
    ASSERT_NE(inBoard, nullptr);
    ASSERT_NE(inDate, nullptr);
    EXPECT_EQ(TrimRight(inBoard->text), mail.title);
    EXPECT_EQ(TrimRight(inDate->text), mail.title);
    for (const std::string& text : mail.shown) EXPECT_TRUE(board.Shows(text)) << text;
  }
  // The sender that is also a board is linked as that board's directory.
  const Page& bold = pages["BBS/<b>bold<Xb>/INDEX.HTM"];
  const Link* sender = bold.LinkTo("BBS/<i>&\"'");
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(TrimRight(sender->text), "<i>&\"'");
  EXPECT_NE(bold.dom.find("&lt;script&gt;x&lt;/script&gt;&lt;b&gt;bold&lt;/b&gt;&amp;amp;"), std::string::npos)
      << bold.dom;
  // The demo's own umlauts and the heads.
  EXPECT_TRUE(pages[dateIndices[0]].Shows("Antenne für 23 cm"));
  EXPECT_TRUE(pages[dateIndices[0]].Shows("Mail-Index für "));
  EXPECT_TRUE(bold.Shows("Mail-Index Rubrik <b>bold<Xb>"));
}

TEST_F(HtmlIndexTest, SpyIndexShowsCallsAsTextAndLinksEverySpyFile) {
  const Page index = Open("SPY_IDX.HTM");
  ASSERT_TRUE(index.loaded);
  std::set<std::string> spyFiles;
  for (const auto& entry : fs::directory_iterator(work_ / "SPY"))
    spyFiles.insert("SPY/" + entry.path().filename().string());
  std::multiset<std::string> linked;
  for (const Link& link : index.links) linked.insert(link.target);
  EXPECT_EQ(std::set<std::string>(linked.begin(), linked.end()), spyFiles) << "every spy file, and nothing else";
  EXPECT_EQ(linked.size(), spyFiles.size()) << "each spy file once";
  // Every line keeps its end, the long one too: one line break per spy file.
  EXPECT_EQ(index.content.Count("br"), spyFiles.size()) << index.dom;

  std::set<std::string> texts;
  for (const Link& link : index.links) texts.insert(link.text);
  for (const HostileSpy& spy : HostileSpies()) {
    if (spy.shown.empty()) continue;
    EXPECT_TRUE(texts.count(spy.shown)) << spy.shown;
  }
  // The line too long for its room keeps whole quotes only.
  bool cut = false;
  for (const std::string& text : texts) {
    const bool quotesOnly = text.find_first_not_of('"') == std::string::npos;
    cut = cut || (quotesOnly && text.size() >= 20 && text.size() < kLongFrom.size());
  }
  EXPECT_TRUE(cut) << index.dom;
  EXPECT_FALSE(index.Shows("&quo")) << "a cut entity";
}

}  // namespace
}  // namespace qw::test
