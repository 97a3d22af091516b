#include "capture/MailSpy.h"

#include <gtest/gtest.h>

#include "MailSpyRig.h"

namespace qw {
namespace {

using MailSpyTest = MailSpyRig;

// A form 1 bulletin whose announced size is the length of all its lines.
std::vector<std::string> Form1Bulletin(const std::string& bid = "12345ABCDE", const std::string& board = "ALL") {
  std::vector<std::string> lines = {"",
                                    "Relaisfunkabend am Freitag",
                                    "*** Bulletin-ID: " + bid + " ***",
                                    "Lifetime: 30",
                                    "Am Freitag ist wieder Relaisfunkabend.",
                                    "73 de DL1QW"};
  const std::size_t headerLength = Form1Header(board + " @EU", "DL1QW", "12.12.26 18:30", "1").size();
  lines[0] = Form1Header(board + " @EU", "DL1QW", "12.12.26 18:30", std::to_string(headerLength + TotalLength(lines)));
  return lines;
}

TEST_F(MailSpyTest, Form1BulletinIsFiled) {
  spy.StartConnection(1, ShortText("DK5ZB-15"), ShortText("DB0QWK"));
  const std::vector<std::string> lines = Form1Bulletin();
  Feed(1, JoinCr(lines));

  EXPECT_EQ(spy.MailsDetected(), 1);
  EXPECT_EQ(spy.MailsStored(), 1);
  EXPECT_FALSE(spy.State(1)->active);
  EXPECT_EQ(Read("BBS/ALL/12345AB1.Txt"),
            "Subject: Relaisfunkabend am Freitag\r\n"
            "From: DL1QW \r\n"
            "Path: Moni!DB0QWK!DK5ZB-!...!DL1QW\r\n"
            "Newsgroup: ampr.bbs.all\r\n"
            "Distribution: EU\r\n"
            "Message-ID: <12345ABCDE@quelwick.invalid>\r\n"
            "Date: Sat, 12 Dec 2026 18:30:00 \r\n"
            "X-Length: " +
                std::to_string(TotalLength(lines)) +
                " Bytes \r\n"
                "X-Download: Sat, 14 Mar 2026 10:20:30 \r\n"
                "X-BBS-BID: 12345ABCDE\r\n"
                "X-RX-Program: Quelwick 25.7.96 970328\r\n"
                "\r\n"
                "Am Freitag ist wieder Relaisfunkabend.\r\n73 de DL1QW\r\n");
  // The first four lines were the header: the body offset covers them.
  const MessageHeader& h = spy.State(1)->header;
  EXPECT_EQ(h.bodyOffset, lines[0].size() + lines[1].size() + lines[2].size() + lines[3].size() + 8);
  EXPECT_EQ(h.destination, "ALL");
  EXPECT_EQ(h.atBbs, "EU      ");
  // The temporary file is gone; the archive and the bulletin's index are there.
  EXPECT_EQ(List(), std::vector<std::string>{"BBS"});
  EXPECT_TRUE(bids.FindBid(ShortText("12345ABCDE")));
  EXPECT_GE(status.draws, 1);
}

TEST_F(MailSpyTest, SameBulletinAgainIsDetectedButNotStored) {
  spy.StartConnection(1, ShortText("DB0HAM"), ShortText("DB0QWK"));
  Feed(1, JoinCr(Form1Bulletin()));
  Feed(1, JoinCr(Form1Bulletin()));
  EXPECT_EQ(spy.MailsDetected(), 2);
  EXPECT_EQ(spy.MailsStored(), 1);
  EXPECT_EQ(List("BBS/ALL"), (std::vector<std::string>{"12345AB1.Txt", "INDEX.HTM"}));
  EXPECT_EQ(List(), std::vector<std::string>{"BBS"});
}

TEST_F(MailSpyTest, Form2SubjectBeforeTheEmptyLineOnly) {
  spy.StartConnection(2, ShortText("DL2ABC"), ShortText("DB0QWK"));
  const std::vector<std::string> body = {"Subj: zu spaet", "Die neue Version kann Farben.", "73 de DL2ABC"};
  Feed(2, JoinCr({Form2Header("DL2ABC", "OS2", "18.12.26 09:15", std::to_string(TotalLength(body))),
                  "Subj: Neue Version des Terminals", "Read: DK5ZB", ""}));
  EXPECT_TRUE(spy.State(2)->active);
  EXPECT_EQ(spy.State(2)->headerPhase, 2);
  Feed(2, JoinCr(body));

  EXPECT_EQ(spy.MailsStored(), 1);
  const std::string file = Read("BBS/OS2/1.Txt");
  EXPECT_EQ(file.substr(0, file.find("Date: ")),
            "Subject:  Neue Version des Terminals\r\n"
            "From: DL2ABC \r\n"
            "Path: Moni!DB0QWK!DL2ABC!...!DL2ABC\r\n"
            "To: os2 \r\n");
  EXPECT_NE(file.find("Date: Fri, 18 Dec 2026  9:15:00 \r\n"), std::string::npos);
  EXPECT_EQ(Body(file), "Subj: zu spaet\r\nDie neue Version kann Farben.\r\n73 de DL2ABC\r\n");
  const MessageHeader& h = spy.State(2)->header;
  EXPECT_EQ(h.source, "DL2ABC ");
  EXPECT_EQ(h.destination, "OS2");
  EXPECT_EQ(h.bid, "");
}

TEST_F(MailSpyTest, GapEndsTheForm2HeaderPhase) {
  spy.StartConnection(1, ShortText("A"), ShortText("B"));
  Feed(1, JoinCr({Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "5")}));
  spy.FeedLine(1, ShortText());  // the spy's gap
  EXPECT_EQ(spy.State(1)->headerPhase, 2);
  EXPECT_EQ(spy.State(1)->remaining, 5);
  Feed(1, "Subj:\r");  // after the gap: body, and the message is complete
  EXPECT_EQ(spy.MailsStored(), 1);
  EXPECT_EQ(spy.State(1)->header.title, "");
  EXPECT_EQ(Body(Read("BBS/OS2/1.Txt")), "Subj:\r\n");
}

TEST_F(MailSpyTest, SecondHeaderStoresTheFirstIncomplete) {
  spy.StartConnection(1, ShortText("A"), ShortText("B"));
  std::vector<std::string> first = Form1Bulletin();
  first.pop_back();  // the last line never comes
  Feed(1, JoinCr(first));
  EXPECT_EQ(spy.MailsStored(), 0);
  Feed(1, JoinCr({Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "3"), ""}));
  EXPECT_EQ(spy.MailsDetected(), 2);
  EXPECT_EQ(spy.MailsStored(), 1);
  EXPECT_EQ(Body(Read("BBS/ALL/12345AB1.Txt")), "Am Freitag ist wieder Relaisfunkabend.\r\n");
  EXPECT_TRUE(spy.State(1)->active);
  EXPECT_EQ(spy.State(1)->headerForm, 2);
  spy.FinishCapture(1);
  EXPECT_EQ(spy.MailsStored(), 2);
  EXPECT_TRUE(Exists("BBS/OS2/1.Txt"));
}

// A message's temporary file is opened once and stays open while its lines come, the
// lines of one frame written together; each way a capture ends closes it before the
// message goes to the store.
struct EndCase {
  const char* name;
  bool lastLine;              // the message is complete by its size
  void (*end)(MailSpy& spy);  // what ends it otherwise
  std::size_t openAfter;      // temporary files still open after it ended
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class CaptureEnds : public MailSpyRig, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CaptureEnds, CloseTheTemporaryFileOpenedOnceForTheMessage) {
  const EndCase& c = GetParam();
  TempFileCalls calls;
  MailSpy counted(settings, store, status, exit, dir.Path(), 4, calls, MailSpyNow);
  counted.StartConnection(1, ShortText("A"), ShortText("B"));
  std::vector<std::string> lines = Form1Bulletin();
  if (!c.lastLine) lines.pop_back();
  counted.FeedBytes(1, ByteView(JoinCr(lines)));
  EXPECT_EQ(calls.appendOpens, 1) << "one opening for all " << lines.size() << " lines";
  EXPECT_EQ(calls.appendWrites, 1) << "the lines of one frame in one write";
  if (c.end != nullptr) c.end(counted);
  EXPECT_EQ(counted.MailsStored(), 1);
  EXPECT_EQ(Body(Read("BBS/ALL/12345AB1.Txt")).rfind("Am Freitag ist wieder Relaisfunkabend.\r\n", 0), 0u);
  EXPECT_EQ(calls.OpenForAppending(), c.openAfter);
  counted.FinishCapture(1);
  EXPECT_EQ(calls.OpenForAppending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    MailSpy, CaptureEnds,
    ::testing::Values(EndCase{"AnnouncedSizeReached", true, nullptr, 0},
                      EndCase{"SpyCloses", false, [](MailSpy& spy) { spy.FinishCapture(1); }, 0},
                      EndCase{"NewConnection", false,
                              [](MailSpy& spy) { spy.StartConnection(1, ShortText("C"), ShortText("D")); }, 0},
                      EndCase{"NextHeaderLine", false,
                              [](MailSpy& spy) {
                                spy.FeedBytes(1,
                                              ByteView(JoinCr({Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "3")})));
                              },
                              1}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

TEST_F(MailSpyTest, LinesJoinAcrossFramesAndLongLinesComeInPieces) {
  spy.StartConnection(1, ShortText("A"), ShortText("B"));
  const std::string header = Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "1000");
  // The header line cut in the middle, its CR and the LF of a CR LF in separate frames.
  Feed(1, header.substr(0, 20));
  EXPECT_EQ(spy.MailsDetected(), 0);
  Feed(1, header.substr(20) + "\r");
  EXPECT_EQ(spy.MailsDetected(), 1);
  Feed(1, "\n");
  Feed(1, "Subj: x\r\n\r");
  Feed(1, std::string(300, 'a') + "\rb\nc\r");
  const std::string temp = Read(std::string(spy.State(1)->baseName.View()) + ".$DT");
  EXPECT_EQ(temp,
            header + "\r\nSubj: x\r\n\r\n" + std::string(254, 'a') + "\r\n" + std::string(46, 'a') + "\r\nb\nc\r\n");
  EXPECT_EQ(spy.State(1)->header.title, " x");
  EXPECT_EQ(spy.State(1)->lineCount, 6);
}

TEST_F(MailSpyTest, TemporaryFilesTakeTheFirstFreeNumber) {
  std::ofstream(dir / "$mspy$1.$DT") << "someone else's";
  spy.StartConnection(1, ShortText("A"), ShortText("B"));
  spy.StartConnection(2, ShortText("C"), ShortText("D"));
  Feed(1, JoinCr({Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "100")}));
  Feed(2, JoinCr({Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "100")}));
  EXPECT_EQ(spy.State(1)->baseName, "$mspy$2");
  EXPECT_EQ(spy.State(2)->baseName, "$mspy$3");
  EXPECT_EQ(Read("$mspy$1.$DT"), "someone else's");
}

TEST_F(MailSpyTest, MailSpyOffDetectsNothingButFinishesWhatIsActive) {
  settings.MailSpy = false;
  spy.StartConnection(1, ShortText("A"), ShortText("B"));
  Feed(1, JoinCr(Form1Bulletin()));
  EXPECT_EQ(spy.MailsDetected(), 0);
  EXPECT_EQ(List(), std::vector<std::string>{});

  settings.MailSpy = true;
  Feed(1, JoinCr({Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "100"), "", "first"}));
  settings.MailSpy = false;
  Feed(1, "second\r");
  spy.FinishCapture(1);
  EXPECT_EQ(spy.MailsStored(), 1);
  EXPECT_EQ(Body(Read("BBS/OS2/1.Txt")), "first\r\n");
}

TEST_F(MailSpyTest, NewConnectionStartsClean) {
  spy.StartConnection(1, ShortText("A"), ShortText("B"));
  Feed(1, "half a li");
  spy.FinishCapture(1);
  spy.StartConnection(1, ShortText("C"), ShortText("D"));
  EXPECT_EQ(spy.State(1)->pending, "");
  EXPECT_EQ(spy.State(1)->header.uploader, "C");
  EXPECT_EQ(spy.State(1)->header.downloader, "D");
}

TEST_F(MailSpyTest, HeaderWithoutSizeStartsNothing) {
  spy.StartConnection(1, ShortText("A"), ShortText("B"));
  Feed(1, JoinCr({Form1Header("ALL @EU", "DL1QW", "12.12.26 18:30", "0"),
                  Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "x"),
                  Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "99999999999")}));
  EXPECT_EQ(spy.MailsDetected(), 0);
  EXPECT_EQ(List(), std::vector<std::string>{});
}

TEST_F(MailSpyTest, HostileHeaderStaysInsideTheArchive) {
  spy.StartConnection(1, ShortText("A"), ShortText("B"));
  std::vector<std::string> lines = {Form1Header("../../x @EU", "<b>\"", "12.12.26 18:30", "1000"), "<script>",
                                    "*** Bulletin-ID: ../../etc/passwd ***", "4"};
  Feed(1, JoinCr(lines));
  spy.FinishCapture(1);
  EXPECT_EQ(List(), std::vector<std::string>{"BBS"});
  EXPECT_EQ(List("BBS/..X..Xx"), (std::vector<std::string>{"..X..Xe1.Txt", "INDEX.HTM"}));
  const std::string index = Read("BBS/..X..Xx/INDEX.HTM");
  EXPECT_EQ(index.find("<script>"), std::string::npos);
  EXPECT_EQ(index.find("<b>"), std::string::npos);
}

struct HeaderCase {
  std::string name;
  std::string line;
  int form;                 // 0: no header
  std::string destination;  // when recognised
  std::string source;
  std::string atBbs;
  int sizeEndColumn;
};

class HeaderLines : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderLines, AreRecognisedByTheirColumns) {
  const HeaderCase& c = GetParam();
  MailCaptureState candidate;
  EXPECT_EQ(MailSpy::DetectHeaderLine(ShortText(c.line), candidate), c.form != 0) << c.line;
  if (c.form == 0) return;
  EXPECT_EQ(candidate.headerForm, c.form);
  EXPECT_EQ(candidate.header.destination, ShortText(c.destination));
  EXPECT_EQ(candidate.header.source, ShortText(c.source));
  EXPECT_EQ(candidate.header.atBbs, ShortText(c.atBbs));
  EXPECT_EQ(candidate.sizeEndColumn, c.sizeEndColumn);
  EXPECT_EQ(candidate.dateColumn, c.form == 1 ? 28 : 19);
}

INSTANTIATE_TEST_SUITE_P(
    MailSpy, HeaderLines,
    ::testing::Values(
        HeaderCase{"Form1", Form1Header("TCPIP @WW", "DL1QW", "12.12.26 18:30", "412"), 1, "TCPIP", "DL1QW ",
                   "WW      ", 52},
        HeaderCase{"Form1Padded", Form1Header("ALL   @EU", "DL1QW", "12.12.26 18:30", "412"), 1, "ALL  ", "DL1QW ",
                   "EU      ", 52},
        HeaderCase{"Form1WithoutAt", Form1Header("ALL", "DL1QW", "12.12.26 18:30", "412"), 0, "", "", "", 0},
        HeaderCase{"Form2", Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "452"), 2, "OS2 ", "DL2ABC ", "", 45},
        HeaderCase{"Form2Zeilen", Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "452", "12", " Zeilen "), 2, "OS2 ",
                   "DL2ABC ", "", 46},
        HeaderCase{"Form2BoardFillsItsColumns", Form2Header("DL2AB", "LONGNAME", "18.12.26 09:15", "452"), 2,
                   "LONGNAME ", "DL2AB  ", "", 45},
        // 30 columns, then " Lines " at 31 and " Bytes " at 40 or 41.
        HeaderCase{"Form2BytesAt40", "DL2ABC > OS2      18.12.26 091 Lines 12 Bytes x", 0, "", "", "", 0},
        HeaderCase{"Form2BytesAt41", "DL2ABC > OS2      18.12.26 091 Lines 123 Bytes x", 2, "OS2 ", "DL2ABC ", "", 40},
        HeaderCase{"Form2WithoutLines", "DL2ABC > OS2      18.12.26 09:15 12 Seiten 452 Bytes #", 0, "", "", "", 0},
        HeaderCase{"ThirtyCharacters", "DL2ABC > OS2   1 Lines 2 Bytes", 0, "", "", "", 0},
        HeaderCase{"PlainText", "Hallo DK5ZB, willkommen in der Mailbox DB0QWK.", 0, "", "", "", 0}),
    [](const ::testing::TestParamInfo<HeaderCase>& p) { return p.param.name; });

// The fatal paths of the temporary file: each ends the program with its code, and the
// capture takes no more data.
struct ExitCase {
  std::string name;
  TempFileCalls::Kind kind;
  int error;
  int code;
  std::int32_t detected;
};

class TempFileFailures : public MailSpyRig, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(TempFileFailures, EndTheProgramWithTheirCode) {
  const ExitCase& c = GetParam();
  TempFileCalls calls;
  calls.kind = c.kind;
  calls.error = c.error;
  MailSpy failing(settings, store, status, exit, dir.Path(), 4, calls, MailSpyNow);
  failing.SetFaultReport(faults);
  failing.StartConnection(1, ShortText("A"), ShortText("B"));
  const std::string message = JoinCr({Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "100"), "", "body"});
  failing.FeedBytes(1, ByteView(message));
  EXPECT_TRUE(exit.Requested());
  EXPECT_EQ(exit.Code(), c.code);
  // The user is told which file and why.
  ASSERT_EQ(console.MonitorLines().size(), 1u);
  EXPECT_EQ(console.MonitorLines()[0].rfind("Kann " + dir.Path() + "/$mspy$1.$DT nicht schreiben (", 0), 0u)
      << console.MonitorLines()[0];
  EXPECT_EQ(failing.MailsDetected(), c.detected);
  // Nothing more is taken once the end was asked for.
  const int failures = calls.failures;
  failing.FeedBytes(1, ByteView(message));
  EXPECT_EQ(calls.failures, failures);
  EXPECT_EQ(failing.MailsDetected(), c.detected);
}

INSTANTIATE_TEST_SUITE_P(MailSpy, TempFileFailures,
                         ::testing::Values(ExitCase{"TooManyFilesMakingIt", TempFileCalls::Kind::Create, EMFILE, 41, 0},
                                           ExitCase{"ReadOnlyDirectory", TempFileCalls::Kind::Create, EROFS, 6, 0},
                                           ExitCase{"CannotCreate", TempFileCalls::Kind::Create, EACCES, 6, 0},
                                           ExitCase{"PathMissingTwice", TempFileCalls::Kind::Create, ENOENT, 2, 0},
                                           ExitCase{"TooManyFilesAppending", TempFileCalls::Kind::Append, EMFILE, 11,
                                                    1}),
                         [](const ::testing::TestParamInfo<ExitCase>& p) { return p.param.name; });

TEST_F(MailSpyTest, AnAppendErrorKeepsTheTextAndStoresNothing) {
  TempFileCalls calls;
  MailSpy failing(settings, store, status, exit, dir.Path(), 4, calls, MailSpyNow);
  failing.SetFaultReport(faults);
  failing.StartConnection(1, ShortText("A"), ShortText("B"));
  const std::string header = Form1Header("ALL @EU", "DL1QW", "12.12.26 18:30", "100");
  failing.FeedBytes(1, ByteView(JoinCr({header, "Subject", "*** Bulletin-ID: LOST42 ***", "four"})));
  calls.kind = TempFileCalls::Kind::Append;
  calls.error = ENOSPC;
  failing.FeedBytes(1, ByteView(std::string_view("lost\r")));
  calls.kind = TempFileCalls::Kind::None;
  failing.FeedBytes(1, ByteView(std::string_view("after\r")));
  failing.FinishCapture(1);
  EXPECT_FALSE(exit.Requested());
  EXPECT_EQ(failing.MailsStored(), 0);
  // Not stored, so its ID stays unknown; the text as far as it went is kept.
  EXPECT_FALSE(Exists("BBS/ALL"));
  EXPECT_FALSE(bids.FindBid(ShortText("LOST42")));
  EXPECT_EQ(Read("$mspy$1.TXT"), header + "\r\nSubject\r\n*** Bulletin-ID: LOST42 ***\r\nfour\r\n");
  EXPECT_FALSE(Exists("$mspy$1.$DT"));
  const std::vector<std::string> told = console.MonitorLines();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], "Kann " + dir.Path() + "/$mspy$1.$DT nicht schreiben (Datentr\x84ger voll, Fehler 112)");
  EXPECT_EQ(told[1], told[0] + ", Nachricht bleibt in $mspy$1.TXT");

  // The kept text holds its number; the next message takes another, and is stored.
  failing.FeedBytes(1, ByteView(JoinCr({Form1Header("ALL @EU", "DL1QW", "12.12.26 18:31", "100"), "Subject",
                                        "*** Bulletin-ID: NEXT42 ***", "four", "body!"})));
  EXPECT_EQ(failing.State(1)->baseName, "$mspy$2");
  failing.FinishCapture(1);
  EXPECT_EQ(failing.MailsStored(), 1);
  EXPECT_TRUE(bids.FindBid(ShortText("NEXT42")));
  EXPECT_TRUE(Exists("$mspy$1.TXT"));
}

TEST_F(MailSpyTest, AFullDiskAtTheTemporaryFileLosesThatMessageOnly) {
  TempFileCalls calls;
  calls.kind = TempFileCalls::Kind::Create;
  calls.error = ENOSPC;
  MailSpy failing(settings, store, status, exit, dir.Path(), 4, calls, MailSpyNow);
  failing.SetFaultReport(faults);
  failing.StartConnection(1, ShortText("A"), ShortText("B"));
  const std::string message =
      JoinCr({Form1Header("ALL @EU", "DL1QW", "12.12.26 18:30", "5"), "S", "*** Bulletin-ID: FULL1 ***", "4", "body!"});
  failing.FeedBytes(1, ByteView(message));
  EXPECT_FALSE(exit.Requested());
  EXPECT_EQ(failing.MailsDetected(), 0);
  EXPECT_EQ(console.MonitorLines().size(), 1u);
  calls.kind = TempFileCalls::Kind::None;
  failing.FeedBytes(1, ByteView(message));
  EXPECT_EQ(failing.MailsStored(), 1);
}

TEST_F(MailSpyTest, AMessageOfWhichNothingWentInLeavesNoFileAndItsNumberIsFreeAgain) {
  TempFileCalls calls;
  MailSpy failing(settings, store, status, exit, dir.Path(), 4, calls, MailSpyNow);
  failing.SetFaultReport(faults);
  failing.StartConnection(1, ShortText("A"), ShortText("B"));
  calls.kind = TempFileCalls::Kind::Append;
  calls.error = ENOSPC;
  failing.FeedBytes(1, ByteView(JoinCr({Form1Header("ALL @EU", "DL1QW", "12.12.26 18:30", "100"), "S",
                                        "*** Bulletin-ID: GONE1 ***", "4", "body!"})));
  failing.FinishCapture(1);
  EXPECT_FALSE(exit.Requested());
  EXPECT_EQ(failing.MailsStored(), 0);
  EXPECT_EQ(List(), std::vector<std::string>{}) << "no empty text is kept";
  const std::vector<std::string> told = console.MonitorLines();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1], told[0] + ", Nachricht verloren");

  // Space is back: the next message takes the number again and is stored.
  calls.kind = TempFileCalls::Kind::None;
  failing.FeedBytes(1, ByteView(JoinCr({Form1Header("ALL @EU", "DL1QW", "12.12.26 18:31", "100"), "S",
                                        "*** Bulletin-ID: BACK1 ***", "4", "body!"})));
  EXPECT_EQ(failing.State(1)->baseName, "$mspy$1");
  failing.FinishCapture(1);
  EXPECT_EQ(failing.MailsStored(), 1);
  EXPECT_TRUE(bids.FindBid(ShortText("BACK1")));
  EXPECT_FALSE(bids.FindBid(ShortText("GONE1")));
  EXPECT_EQ(List(), std::vector<std::string>{"BBS"});
}

// Every temporary name up to 65535 is taken (by kept texts, say): the next message
// takes a longer one instead of running out (or wrapping to "$mspy$0").
class TakenNames : public Syscalls {
 public:
  int Open(const char* path, int flags, mode_t mode) override {
    const std::string_view name(path);
    const std::size_t at = name.rfind("$mspy$");
    if (at != std::string_view::npos && (flags & O_EXCL) != 0 && name.ends_with(".$DT")) {
      const std::string digits(name.substr(at + 6, name.size() - at - 6 - 4));
      if (std::stoul(digits) <= 0xFFFF) return -EEXIST;
    }
    return Syscalls::Open(path, flags, mode);
  }
};

TEST_F(MailSpyTest, TemporaryNamesNeverRunOut) {
  TakenNames calls;
  MailSpy spy65536(settings, store, status, exit, dir.Path(), 4, calls, MailSpyNow);
  spy65536.StartConnection(1, ShortText("A"), ShortText("B"));
  spy65536.FeedBytes(1, ByteView(JoinCr({Form1Header("ALL @EU", "DL1QW", "12.12.26 18:30", "5"), "S",
                                         "*** Bulletin-ID: MANY1 ***", "4"})));
  EXPECT_FALSE(exit.Requested());
  EXPECT_EQ(spy65536.State(1)->baseName, "$mspy$65536");
  spy65536.FeedBytes(1, ByteView(std::string_view("body!\r")));
  EXPECT_EQ(spy65536.MailsStored(), 1);
}

TEST_F(MailSpyTest, TemporaryNamesAreTheSmallestFreeAndStaleOnesGoAtTheStart) {
  // A killed run left two captures and a news file; an unstored message was kept.
  // Numbers past 65535 are names like the others; an empty kept text keeps nothing.
  for (const char* name : {"$mspy$1.$DT", "$mspy$2.$$$", "$mspy$3.TXT", "$mspy$7.$DT", "$mspy$x.$DT", "other.$DT",
                           "$mspy$70000.$DT", "$mspy$123456.TXT"})
    std::ofstream(dir / name) << "old";
  std::ofstream(dir / "$mspy$5.TXT");
  EXPECT_EQ(spy.CleanUpTemporaryFiles(), 5);
  EXPECT_EQ(List(), (std::vector<std::string>{"$mspy$123456.TXT", "$mspy$3.TXT", "$mspy$x.$DT", "other.$DT"}));

  // Three connections at once take 1, 2 and 4 (3 is the kept text's).
  for (int slot = 1; slot <= 3; ++slot) {
    spy.StartConnection(slot, ShortText("A"), ShortText("B"));
    Feed(slot, JoinCr({Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "100")}));
  }
  EXPECT_EQ(spy.State(1)->baseName, "$mspy$1");
  EXPECT_EQ(spy.State(2)->baseName, "$mspy$2");
  EXPECT_EQ(spy.State(3)->baseName, "$mspy$4");
  // A finished message gives its number back.
  spy.FinishCapture(2);
  spy.StartConnection(4, ShortText("C"), ShortText("D"));
  Feed(4, JoinCr({Form2Header("DL2ABC", "OS2", "18.12.26 09:15", "100")}));
  EXPECT_EQ(spy.State(4)->baseName, "$mspy$2");
}

}  // namespace
}  // namespace qw
