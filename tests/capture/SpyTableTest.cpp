#include "capture/SpyTable.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "CaptureRig.h"
#include "capture/ConnectionKey.h"
#include "capture/SpyIndex.h"
#include "platform/Cp850.h"
#include "testsupport/TempDir.h"
#include "ui/FileFaultReport.h"

namespace qw {
namespace {

constexpr int A = SpyEntry::kFromA;
constexpr int B = SpyEntry::kFromB;

std::string Gap(const std::string& call, bool fromA) {
  return fromA ? "\r\n-->??"
                 "? " +
                     call +
                     " ??"
                     "?>--\r\n"
               : "\r\n--<??"
                 "? " +
                     call +
                     " ??"
                     "?<--\r\n";
}
std::int32_t ConnectionKeyOf(const std::string& from, const std::string& to) {
  return ConnectionKey(ShortText(to), ShortText(from));
}
const std::string kClosing = "\r\n= = = = = = = geschlossen = = = = = = =\r\n";

using SpyTableTest = CaptureRig;

// ---- one connection ----

TEST_F(SpyTableTest, BothDirectionsShareOneEntry) {
  Capture(IFrame("ALPHA", "BRAVO", 0), "hello\r");
  Capture(IFrame("BRAVO", "ALPHA", 0), "hi\r");
  Capture(IFrame("BRAVO", "ALPHA", 1), "how\r");
  EXPECT_TRUE(table->SpyInUse(1));
  EXPECT_FALSE(table->SpyInUse(2));
  EXPECT_EQ(table->OpenSpyCount(), 1);
  EXPECT_EQ(table->Entry(1)->key, 272809);
  EXPECT_EQ(table->Entry(1)->callA, "ALPHA");
  EXPECT_EQ(table->Entry(1)->callB, "BRAVO");
  EXPECT_EQ(Dir(1, A).grossPackets, 1);
  EXPECT_EQ(Dir(1, A).grossBytes, 6);
  EXPECT_EQ(Dir(1, B).grossPackets, 2);
  EXPECT_EQ(Dir(1, B).netBytes, 7);
  EXPECT_EQ(table->LastSpyIndex(), 1);
  EXPECT_EQ(dir.List("SPY"), std::vector<std::string>{"272809.TXT"});
}

TEST_F(SpyTableTest, EightFramesWaitForTheNinthAndGoOutInOrder) {
  for (int ns = 0; ns < 8; ++ns) Capture(IFrame("ALPHA", "BRAVO", ns), "f" + std::to_string(ns) + "\r");
  const std::string opened = HeaderBlock() + OpeningBlock();
  EXPECT_EQ(AlphaBravoFile(), opened);
  Capture(IFrame("ALPHA", "BRAVO", 0), "next\r");
  EXPECT_EQ(AlphaBravoFile(), opened + "f0\rf1\rf2\rf3\rf4\rf5\rf6\rf7\r");
  EXPECT_EQ(Dir(1, A).lastNs, 7);
  EXPECT_EQ(Dir(1, A).lost, 0);
  EXPECT_EQ(table->Entry(1)->direction[A].slots[0].Bytes().Chars(), "next\r");
  // The observer got the same bytes in the same order.
  std::vector<std::string> expected = {"start 1 ALPHA>BRAVO"};
  for (int ns = 0; ns < 8; ++ns) expected.push_back("bytes 1 f" + std::to_string(ns) + "\r");
  EXPECT_EQ(observer.events, expected);
}

TEST_F(SpyTableTest, ARepeatCountsGrossOnlyAndIsWrittenOnce) {
  Capture(IFrame("ALPHA", "BRAVO", 0), "once\r");
  Capture(IFrame("ALPHA", "BRAVO", 0), "once\r");
  EXPECT_EQ(Dir(1, A).grossPackets, 2);
  EXPECT_EQ(Dir(1, A).grossBytes, 10);
  EXPECT_EQ(Dir(1, A).netPackets, 1);
  EXPECT_EQ(Dir(1, A).netBytes, 5);
  table->CloseAllSpies();
  const std::string file = AlphaBravoFile();
  EXPECT_EQ(file.find("once\r"), file.rfind("once\r"));
  EXPECT_NE(file.find("once\r"), std::string::npos);
}

TEST_F(SpyTableTest, AFlushStopsAtTheSlotNeverHeard) {
  Capture(IFrame("ALPHA", "BRAVO", 0), "a\r");
  Capture(IFrame("ALPHA", "BRAVO", 1), "b\r");
  Capture(IFrame("ALPHA", "BRAVO", 3), "d\r");  // 2 never heard
  Capture(IFrame("ALPHA", "BRAVO", 0), "e\r");
  EXPECT_EQ(AlphaBravoFile(), HeaderBlock() + OpeningBlock() + "a\rb\r");
  EXPECT_EQ(Dir(1, A).lastNs, 1);
  EXPECT_EQ(Dir(1, A).lost, 0);
  EXPECT_EQ(Dir(1, A).slots[3].Bytes().Chars(), "d\r");  // waits for its slot to be needed
  // Slot 3 needed again: the run from 3 goes out.
  Capture(IFrame("ALPHA", "BRAVO", 3), "f\r");
  EXPECT_EQ(AlphaBravoFile(), HeaderBlock() + OpeningBlock() + "a\rb\rd\r");
}

TEST_F(SpyTableTest, ClosingReportsEveryEmptySlotAsAGap) {
  for (int ns = 0; ns < 8; ++ns) Capture(IFrame("ALPHA", "BRAVO", ns), std::to_string(ns));
  Capture(IFrame("ALPHA", "BRAVO", 0), "last");
  observer.events.clear();
  table->CloseAllSpies();
  // From the oldest frame held: slot 0 holds "last", slots 1..7 are gaps.
  std::string expected = HeaderBlock() + OpeningBlock() + "01234567" + "last";
  for (int i = 1; i <= 7; ++i) expected += Gap("ALPHA", true);
  EXPECT_EQ(AlphaBravoFile(), expected);
  EXPECT_FALSE(table->SpyInUse(1));
  EXPECT_EQ(table->OpenSpyCount(), 0);
  EXPECT_EQ(table->CurrentOpenKey(), 0);
  std::vector<std::string> events = {"bytes 1 last"};
  for (int i = 1; i <= 7; ++i) events.push_back("line 1 ");
  events.push_back("finish 1");
  EXPECT_EQ(observer.events, events);
  // CloseAllSpies writes no closing line and no message per spy.
  EXPECT_EQ(AlphaBravoFile().find("geschlossen"), std::string::npos);
}

TEST_F(SpyTableTest, GapsBeforeTheFirstWrittenFrameCountNothing) {
  Capture(IFrame("ALPHA", "BRAVO", 3), "x");
  table->CloseAllSpies();
  // From the oldest frame held: 3 written, then 4..7, 0, 1, 2 gaps.
  EXPECT_EQ(table->Entry(1)->direction[A].lost, 7);
  // A direction that never sent anything: nothing at all.
  EXPECT_EQ(table->Entry(1)->direction[B].lost, 0);
}

// Closing goes once round the eight slots from the oldest frame still held: the frames
// in the order they were heard (I frames by N(S)), then the gaps.
TEST_F(SpyTableTest, ClosingWritesTheHeldFramesInTheOrderHeard) {
  struct Case {
    const char* name;
    std::vector<FrameRecord> frames;
    std::vector<std::string> infos;
    std::string written;  // after the opening block
    int gaps;
  };
  std::vector<FrameRecord> eight;
  std::vector<std::string> eightInfos;
  std::string eightWritten;
  for (int ns = 0; ns < 8; ++ns) {
    eight.push_back(IFrame("ALPHA", "BRAVO", ns));
    eightInfos.push_back("I" + std::to_string(ns));
    eightWritten += "I" + std::to_string(ns);
  }
  const FrameRecord ui = Frame("ALPHA", "BRAVO", "UI^");
  const Case cases[] = {
      // The second UI frame flushes the first; the second and third are still held.
      {"ThreeUiFrames", {ui, ui, ui}, {"U1", "U2", "U3"}, "U1U2U3", 6},
      // I frames 0..7, none flushed yet: 0 first, no gap.
      {"EightIFramesNeverFlushed", eight, eightInfos, eightWritten, 0},
      // N(S) 6, 7, 1: round from 6, the gap of 0 in N(S) order.
      {"AcrossTheWrap",
       {IFrame("ALPHA", "BRAVO", 6), IFrame("ALPHA", "BRAVO", 7), IFrame("ALPHA", "BRAVO", 1)},
       {"six", "seven", "one"},
       "sixseven" + Gap("ALPHA", true) + "one",
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureDir local;
    RecordingObserver events;
    SpyTable spies(settings, console.Out(), status, identity, local.Path());
    spies.SetObserver(&events);
    for (std::size_t i = 0; i < c.frames.size(); ++i)
      spies.CaptureFrame(c.frames[i], ByteView(c.infos[i].data(), c.infos[i].size()));
    spies.CloseAllSpies();
    std::string expected = HeaderBlock() + OpeningBlock() + c.written;
    for (int i = 0; i < c.gaps; ++i) expected += Gap("ALPHA", true);
    EXPECT_EQ(local.Read("SPY/272809.TXT"), expected);
  }
}

TEST_F(SpyTableTest, FramesWithoutSequenceNumberTakeTheSlotAfterLastNs) {
  Capture(Frame("ALPHA", "BRAVO", "UI^"), "first");
  EXPECT_EQ(Dir(1, A).slots[5].Bytes().Chars(), "first");
  Capture(Frame("ALPHA", "BRAVO", "UI^"), "second");
  EXPECT_EQ(Dir(1, A).slots[5].Bytes().Chars(), "second");
  EXPECT_EQ(AlphaBravoFile(), HeaderBlock() + OpeningBlock() + "first");
  Capture(Frame("ALPHA", "BRAVO", "UI^"), "third");
  EXPECT_EQ(Dir(1, A).slots[6].Bytes().Chars(), "third");
  EXPECT_EQ(Dir(1, A).lastNs, 5);
}

TEST_F(SpyTableTest, AnUnreadableSequenceDigitIsTakenAsNone) {
  Capture(Frame("ALPHA", "BRAVO", "I09^"), "nine");
  EXPECT_EQ(Dir(1, A).slots[5].Bytes().Chars(), "nine");
  Capture(Frame("ALPHA", "BRAVO", "I0\xFF"), "ff");
  EXPECT_EQ(Dir(1, A).lastNs, 5);
  EXPECT_EQ(Dir(1, A).slots[5].Bytes().Chars(), "ff");
}

TEST_F(SpyTableTest, ABeaconIsRecordedOnce) {
  for (int i = 0; i < 5; ++i) Capture(Frame("ALPHA", "BEACON", "UI^"), "QRV 438.300\r");
  const DirectionState& d = Dir(1, A);
  EXPECT_EQ(d.grossPackets, 5);
  EXPECT_EQ(d.netPackets, 1);
  table->CloseAllSpies();
  const std::string file = dir.Read("SPY/" + std::to_string(ConnectionKeyOf("ALPHA", "BEACON")) + ".TXT");
  EXPECT_EQ(file.find("QRV"), file.rfind("QRV"));
  EXPECT_NE(file.find("QRV"), std::string::npos);
}

TEST_F(SpyTableTest, AnEmptyFrameCountsButLeavesItsSlotEmpty) {
  Capture(IFrame("ALPHA", "BRAVO", 2), "");
  EXPECT_EQ(Dir(1, A).grossPackets, 1);
  EXPECT_EQ(Dir(1, A).netPackets, 1);
  EXPECT_TRUE(Dir(1, A).slots[2].Empty());
}

TEST_F(SpyTableTest, TheSlotKeepsTheCrcOfAFrameAlreadyWritten) {
  Capture(IFrame("ALPHA", "BRAVO", 0), "same");
  Capture(IFrame("ALPHA", "BRAVO", 1), "one");
  Capture(IFrame("ALPHA", "BRAVO", 0), "zero");  // flushes 0 and 1
  Capture(IFrame("ALPHA", "BRAVO", 1), "one");   // a late repeat of the written frame
  EXPECT_EQ(Dir(1, A).netPackets, 3);
  EXPECT_TRUE(Dir(1, A).slots[1].Empty());
}

TEST_F(SpyTableTest, FramesWithoutCallsAreNotCaptured) {
  Capture(IFrame("", "", 0), "nobody");
  EXPECT_FALSE(table->SpyInUse(1));
  EXPECT_EQ(table->OpenSpyCount(), 0);
  EXPECT_EQ(table->LastSpyIndex(), 0);
}

// ---- files and messages ----

TEST_F(SpyTableTest, ExactSpyFileOfAConnectionClosedAsTheOldest) {
  table = std::make_unique<SpyTable>(settings, console.Out(), status, identity, dir.Path(), 1);
  table->SetObserver(&observer);
  const FrameRecord first = Frame("ALPHA", "BRAVO", "I00^", "DIGI1* DIGI2", "12:00:01");
  Capture(first, "Hello\r");
  Capture(IFrame("BRAVO", "ALPHA", 0), "Hi\r");
  Capture(IFrame("ALPHA", "BRAVO", 1), "How\r");
  Capture(IFrame("ALPHA", "BRAVO", 0), "Again\r");  // flushes Hello and How
  Capture(IFrame("CHARLY", "DELTA", 0), "other");   // the table is full: ALPHA/BRAVO closes

  std::string expected = HeaderBlock("ALPHA", "BRAVO", "12:00:01") +
                         OpeningBlock("ALPHA", "BRAVO", "DIGI1* DIGI2", "12:00:01") + "Hello\rHow\r";
  // Closing: each direction once round from its oldest frame still held (ALPHA's slot 0,
  // then 1..7 gaps; BRAVO's slot 0, then 1..7 gaps), the closing line.
  expected += "Again\r";
  for (int i = 1; i <= 7; ++i) expected += Gap("ALPHA", true);
  expected += "Hi\r";
  for (int i = 1; i <= 7; ++i) expected += Gap("BRAVO", false);
  expected += kClosing;
  EXPECT_EQ(AlphaBravoFile(), expected);

  EXPECT_EQ(table->Entry(1)->callA, "CHARLY");
  EXPECT_EQ(table->OpenSpyCount(), 1);
  EXPECT_EQ(console.MonitorLines(),
            (std::vector<std::string>{std::string("░░░░░░░░Open spy 1░░░ALPHA«»BRAVO░░░"_cp),
                                      std::string("░░░░░░░░Closing spy 1░░░ALPHA«»BRAVO░░░"_cp),
                                      std::string("░░░░░░░░Open spy 1░░░CHARLY«»DELTA░░░"_cp)}));
  EXPECT_EQ(console.CellAttr(1, 1), settings.Farbe_Systemmeldung);
  EXPECT_EQ(observer.events.back(), "start 1 CHARLY>DELTA");
  EXPECT_EQ(observer.events[observer.events.size() - 2], "finish 1");
}

TEST_F(SpyTableTest, AFullTableClosesTheLeastRecentlyUsedSpy) {
  table = std::make_unique<SpyTable>(settings, console.Out(), status, identity, dir.Path(), 3);
  Capture(IFrame("A1", "B1", 0), "x");
  Capture(IFrame("A2", "B2", 0), "x");
  Capture(IFrame("A3", "B3", 0), "x");
  Capture(IFrame("B1", "A1", 0), "y");  // pair 1 used again: pair 2 is now the oldest
  const int drawsBefore = status.draws;
  Capture(IFrame("A4", "B4", 0), "x");
  EXPECT_EQ(table->Entry(2)->callA, "A4");
  EXPECT_EQ(table->Entry(1)->callA, "A1");
  EXPECT_EQ(table->Entry(3)->callA, "A3");
  EXPECT_EQ(table->OpenSpyCount(), 3);
  EXPECT_EQ(table->LastSpyIndex(), 2);
  EXPECT_EQ(status.draws, drawsBefore + 2);  // closing and opening
  const std::string closed = dir.Read("SPY/" + std::to_string(ConnectionKeyOf("A2", "B2")) + ".TXT");
  EXPECT_EQ(closed.substr(closed.size() - kClosing.size()), kClosing);
  EXPECT_NE(console.FindRow(std::string("Closing spy 2░░░A2«»B2"_cp)), 0);
}

TEST_F(SpyTableTest, SpyOffWritesNoFileButCountsAndCaptures) {
  settings.Spy = false;
  for (int ns = 0; ns < 8; ++ns) Capture(IFrame("ALPHA", "BRAVO", ns), "x" + std::to_string(ns));
  Capture(IFrame("ALPHA", "BRAVO", 0), "again");
  EXPECT_TRUE(table->SpyInUse(1));
  EXPECT_EQ(table->OpenSpyCount(), 1);
  EXPECT_EQ(Dir(1, A).netPackets, 9);
  EXPECT_EQ(observer.events.size(), 9u);  // start and eight byte runs
  table->CloseAllSpies();
  EXPECT_EQ(dir.List("SPY"), std::vector<std::string>{});
  EXPECT_FALSE(dir.Exists(std::string(kSpyIndexHtmlName)));
  EXPECT_TRUE(console.MonitorLines().empty());
  EXPECT_EQ(table->OpenSpyCount(), 0);
  EXPECT_EQ(observer.events.back(), "finish 1");
}

// A spy opened while Spy was off gets its file at its first flush once Spy is on: the
// header block and opening line of the frame that opened it, listed in the index, and
// from then on every frame flushed. No fault is told.
TEST_F(SpyTableTest, ASpyFollowedWhileSpyWasOffGetsItsFileAtItsNextFlushOnceSpyIsOn) {
  FileFaultReport faults(console.Out(), settings);
  table->SetFaultReport(faults);
  settings.Spy = false;
  Capture(Frame("ALPHA", "BRAVO", "I00^", "RELAY*", "09:00:00"), "f0\r");
  Capture(IFrame("ALPHA", "BRAVO", 1), "f1\r");
  settings.Spy = true;
  EXPECT_EQ(dir.List("SPY"), std::vector<std::string>{});
  for (int ns = 2; ns < 8; ++ns) Capture(IFrame("ALPHA", "BRAVO", ns), "f" + std::to_string(ns) + "\r");
  Capture(IFrame("ALPHA", "BRAVO", 0), "g0\r");
  EXPECT_EQ(AlphaBravoFile(), HeaderBlock("ALPHA", "BRAVO", "09:00:00") +
                                  OpeningBlock("ALPHA", "BRAVO", "RELAY*", "09:00:00") +
                                  "f0\rf1\rf2\rf3\rf4\rf5\rf6\rf7\r");
  EXPECT_EQ(dir.Read(std::string(kSpyIndexHtmlName)),
            std::string(kSpyIndexHtmlHeading) + "\r\n" +
                "ID: 272809  <A HREF=SPY/272809.TXT>ALPHA&lt;&gt;BRAVO</A> <br>\r\n");
  EXPECT_TRUE(console.MonitorLines().empty());
  // Closing at the end writes what is still held into the same file.
  table->CloseAllSpies();
  EXPECT_NE(AlphaBravoFile().find("f7\rg0\r"), std::string::npos);
}

// A spy opened with Spy off whose only flush comes at the end, with Spy on by then.
TEST_F(SpyTableTest, ClosingASpyOpenedWhileSpyWasOffBeginsItsFile) {
  settings.Spy = false;
  Capture(IFrame("ALPHA", "BRAVO", 0), "one");
  settings.Spy = true;
  table->CloseAllSpies();
  std::string expected = HeaderBlock() + OpeningBlock() + "one";
  for (int i = 1; i <= 7; ++i) expected += Gap("ALPHA", true);
  EXPECT_EQ(AlphaBravoFile(), expected);
}

TEST_F(SpyTableTest, AReopenedSpyAppendsToItsFileWithoutANewIndexLine) {
  Capture(IFrame("ALPHA", "BRAVO", 0), "one");
  table->CloseAllSpies();
  Capture(Frame("BRAVO", "ALPHA", "I00^", "", "13:00:00"), "two");
  table->CloseAllSpies();
  const std::string index = dir.Read(std::string(kSpyIndexHtmlName));
  EXPECT_EQ(index, std::string(kSpyIndexHtmlHeading) + "\r\n" +
                       "ID: 272809  <A HREF=SPY/272809.TXT>ALPHA&lt;&gt;BRAVO</A> <br>\r\n");
  // The second opening (by BRAVO) is appended, with its own opening line.
  // Each closing: slot 0, then seven gaps.
  std::string expected = HeaderBlock() + OpeningBlock() + "one";
  for (int i = 1; i <= 7; ++i) expected += Gap("ALPHA", true);
  expected += OpeningBlock("BRAVO", "ALPHA", "", "13:00:00") + "two";
  for (int i = 1; i <= 7; ++i) expected += Gap("BRAVO", true);
  EXPECT_EQ(AlphaBravoFile(), expected);
}

// ---- station pairs that share a key ----

TEST_F(SpyTableTest, PairsWithTheSameKeyHaveEntriesAndFilesOfTheirOwnAlsoAfterARestart) {
  ASSERT_EQ(ConnectionKeyOf("DC4XP", "DB0QWK"), 372094);
  ASSERT_EQ(ConnectionKeyOf("DL1BBB", "DB0QWK"), 372094);
  ASSERT_EQ(ConnectionKeyOf("DD1AIB", "DB0QWK"), 372094);
  Capture(IFrame("DC4XP", "DB0QWK", 0), "dc4xp 1\r");
  Capture(IFrame("DL1BBB", "DB0QWK", 0), "dl1bbb 1\r");
  Capture(IFrame("DB0QWK", "DL1BBB", 0), "qwk to dl1bbb\r");
  EXPECT_EQ(table->OpenSpyCount(), 2);
  EXPECT_EQ(table->Entry(1)->fileName, "SPY\\372094.TXT");
  EXPECT_EQ(table->Entry(2)->fileName, "SPY\\372094-2.TXT");
  EXPECT_EQ(Dir(1, A).grossPackets, 1);
  EXPECT_EQ(Dir(1, B).grossPackets, 0);  // DB0QWK's answer to DL1BBB is not DC4XP's connection's
  EXPECT_EQ(Dir(2, A).grossPackets, 1);
  EXPECT_EQ(Dir(2, B).grossPackets, 1);
  table->CloseAllSpies();

  // Each connection's lines in its own file, in its own direction.
  auto gaps = [](const std::string& call, bool fromA) {
    std::string text;
    for (int i = 1; i <= 7; ++i) text += Gap(call, fromA);
    return text;
  };
  const std::string dc4xp =
      HeaderBlock("DC4XP", "DB0QWK") + OpeningBlock("DC4XP", "DB0QWK") + "dc4xp 1\r" + gaps("DC4XP", true);
  const std::string dl1bbb = HeaderBlock("DL1BBB", "DB0QWK") + OpeningBlock("DL1BBB", "DB0QWK") + "dl1bbb 1\r" +
                             gaps("DL1BBB", true) + "qwk to dl1bbb\r" + gaps("DB0QWK", false);
  EXPECT_EQ(dir.Read("SPY/372094.TXT"), dc4xp);
  EXPECT_EQ(dir.Read("SPY/372094-2.TXT"), dl1bbb);
  // The mail-spy capture of each connection follows its entry.
  EXPECT_EQ(observer.events[0], "start 1 DC4XP>DB0QWK");
  EXPECT_EQ(observer.events[1], "start 2 DL1BBB>DB0QWK");

  // The next run: each pair finds its own file by its header, whichever comes first; a
  // third pair of the key takes the next free name. The index names each file's pair.
  table = std::make_unique<SpyTable>(settings, console.Out(), status, identity, dir.Path(), kSpySlotCount);
  Capture(Frame("DB0QWK", "DL1BBB", "I00^", "", "13:00:00"), "dl1bbb 2\r");
  Capture(Frame("DD1AIB", "DB0QWK", "I00^", "", "13:00:01"), "dd1aib 1\r");
  Capture(Frame("DB0QWK", "DC4XP", "I00^", "", "13:00:02"), "dc4xp 2\r");
  EXPECT_EQ(table->Entry(1)->fileName, "SPY\\372094-2.TXT");
  EXPECT_EQ(table->Entry(2)->fileName, "SPY\\372094-3.TXT");
  EXPECT_EQ(table->Entry(3)->fileName, "SPY\\372094.TXT");
  table->CloseAllSpies();
  EXPECT_EQ(dir.Read("SPY/372094.TXT"),
            dc4xp + OpeningBlock("DB0QWK", "DC4XP", "", "13:00:02") + "dc4xp 2\r" + gaps("DB0QWK", true));
  EXPECT_EQ(dir.Read("SPY/372094-2.TXT"),
            dl1bbb + OpeningBlock("DB0QWK", "DL1BBB", "", "13:00:00") + "dl1bbb 2\r" + gaps("DB0QWK", true));
  EXPECT_EQ(dir.Read("SPY/372094-3.TXT").substr(0, HeaderBlock("DD1AIB", "DB0QWK", "13:00:01").size()),
            HeaderBlock("DD1AIB", "DB0QWK", "13:00:01"));
  EXPECT_EQ(dir.Read(std::string(kSpyIndexHtmlName)),
            std::string(kSpyIndexHtmlHeading) + "\r\n" +
                "ID: 372094  <A HREF=SPY/372094.TXT>DC4XP&lt;&gt;DB0QWK</A> <br>\r\n"
                "ID: 372094  <A HREF=SPY/372094-2.TXT>DL1BBB&lt;&gt;DB0QWK</A> <br>\r\n"
                "ID: 372094  <A HREF=SPY/372094-3.TXT>DD1AIB&lt;&gt;DB0QWK</A> <br>\r\n");
}

TEST_F(SpyTableTest, TextNamingFollowsIdxHtmlAtOpening) {
  settings.IdxHTML = false;
  Capture(IFrame("ALPHA", "BRAVO", 0), "one");
  settings.IdxHTML = true;  // later changes do not rename the open spy
  table->CloseAllSpies();
  EXPECT_EQ(dir.List("SPY"), std::vector<std::string>{"272809.SPY"});
  EXPECT_EQ(dir.Read(std::string(kSpyIndexTextName)), "       ALPHA       BRAVOSPY\\272809.SPY  ID:272809\r\n");
  EXPECT_FALSE(dir.Exists(std::string(kSpyIndexHtmlName)));
}

TEST_F(SpyTableTest, ASpyDirectoryThatCannotBeMadeSwitchesSpyOff) {
  table = std::make_unique<SpyTable>(settings, console.Out(), status, identity, dir.Path() + "/missing/root");
  Capture(IFrame("ALPHA", "BRAVO", 0), "one");
  EXPECT_FALSE(settings.Spy);
  EXPECT_TRUE(table->SpyInUse(1));  // capture goes on without files
  EXPECT_EQ(table->OpenSpyCount(), 1);
}

TEST_F(SpyTableTest, ASpyFileThatCannotBeCreatedIsToldAndTheConnectionFollowedWithoutIt) {
  FileFaultReport faults(console.Out(), settings);
  table->SetFaultReport(faults);
  std::filesystem::create_directory(dir.Path() + "/SPY");
  std::filesystem::create_directory(dir.Path() + "/SPY/272809.TXT");  // a directory in the way
  Capture(IFrame("ALPHA", "BRAVO", 0), "one");
  // The mail-spy capture behind the table still gets the connection and its frames.
  EXPECT_TRUE(table->SpyInUse(1));
  EXPECT_EQ(table->OpenSpyCount(), 1);
  ASSERT_FALSE(observer.events.empty());
  EXPECT_EQ(observer.events[0], "start 1 ALPHA>BRAVO");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/SPY_IDX.HTM"));
  const std::vector<std::string> lines = console.MonitorLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Kann " + dir.Path() + "/SPY\\272809.TXT nicht schreiben (Zugriff verweigert, Fehler 5)");
}

// Opens for reading of the spy files fail with "too many open files" while `failures` lasts.
class CrowdedCalls : public Syscalls {
 public:
  int failures = 0;
  int Open(const char* path, int flags, mode_t mode) override {
    const bool spyProbe = (flags & O_ACCMODE) == O_RDONLY && std::string(path).find("/SPY/") != std::string::npos;
    if (spyProbe && failures > 0) {
      --failures;
      return -EMFILE;
    }
    return Syscalls::Open(path, flags, mode);
  }
};

TEST_F(SpyTableTest, TooManyOpenFilesClosesTheOldestSpiesUntilThereIsRoom) {
  CrowdedCalls calls;
  table = std::make_unique<SpyTable>(settings, console.Out(), status, identity, dir.Path(), kSpySlotCount, calls);
  Capture(IFrame("A1", "B1", 0), "x");
  Capture(IFrame("A2", "B2", 0), "x");
  Capture(IFrame("A3", "B3", 0), "x");
  calls.failures = 2;
  Capture(IFrame("A4", "B4", 0), "x");
  EXPECT_FALSE(table->SpyInUse(1));
  EXPECT_FALSE(table->SpyInUse(2));
  EXPECT_TRUE(table->SpyInUse(3));
  EXPECT_EQ(table->Entry(4)->callA, "A4");
  EXPECT_EQ(table->OpenSpyCount(), 2);
  // With no spy left to close the frame is dropped.
  table->CloseAllSpies();
  calls.failures = 1;
  Capture(IFrame("A5", "B5", 0), "x");
  EXPECT_EQ(table->OpenSpyCount(), 0);
  for (int slot = 1; slot <= 5; ++slot) EXPECT_FALSE(table->SpyInUse(slot));
}

TEST_F(SpyTableTest, TheSharedSpyFileStaysOpenForTheSameSpy) {
  Capture(IFrame("ALPHA", "BRAVO", 0), "a");
  EXPECT_EQ(table->CurrentOpenKey(), 0);  // opening closed its own handle
  Capture(IFrame("ALPHA", "BRAVO", 0), "b");
  EXPECT_EQ(table->CurrentOpenKey(), 272809);
  Capture(IFrame("CHARLY", "DELTA", 0), "c");
  Capture(IFrame("CHARLY", "DELTA", 0), "d");
  EXPECT_EQ(table->CurrentOpenKey(), table->Entry(2)->key);
  table->CloseAllSpies();
  EXPECT_EQ(table->CurrentOpenKey(), 0);
}

}  // namespace
}  // namespace qw

namespace qw {
namespace {

// Every file of a directory below `root`, by name.
std::map<std::string, std::string> FilesBelow(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), root).string()] = test::ReadFileBytes(entry.path());
  }
  return files;
}

// Twelve connections taking turns through a table of five entries (a spy closed for
// nearly every frame), with repeats, gaps and UI frames, into a table of one shared file
// that writes through, and into one that keeps `handles` files open with buffers.
std::map<std::string, std::string> PlayConnections(SpyFileOptions files) {
  CaptureDir dir;
  Settings settings;
  settings.Spy = true;
  MemoryConsole console;
  RecordingStatus status(console);
  const ProgramIdentity identity = ProgramIdentity::Make("Quelwick", "25.7.96");
  {
    SpyTable table(settings, console.Out(), status, identity, dir.Path(), 5, SystemCalls(), files);
    for (int i = 0; i < 600; ++i) {
      const int link = (i * 7) % 12;
      const std::string a = "DA" + std::to_string(link) + "AA";
      const std::string b = "DB" + std::to_string(link) + "BB";
      const bool fromA = (i / 12) % 2 == 0;
      const std::string info = "line " + std::to_string(i / 3) + "\r";
      FrameRecord record = i % 11 == 0 ? Frame(fromA ? a : b, fromA ? b : a, "UI^")
                                       : IFrame(fromA ? a : b, fromA ? b : a, (i / 12 + (i % 5 == 0)) % 8);
      table.CaptureFrame(record, ByteView(info.data(), info.size()));
      if (i == 300) table.FlushSpyFiles();
    }
    table.CloseAllSpies();
  }
  return FilesBelow(dir.Path());
}

TEST(SpyTableFiles, OpenFilesWithBuffersHoldWhatOneSharedFileHolds) {
  const auto shared = PlayConnections({});
  ASSERT_GT(shared.size(), 12u);
  for (const SpyFileOptions& files : {SpyFileOptions{3, 64}, SpyFileOptions{16, 8192}, SpyFileOptions{1, 8192}})
    EXPECT_EQ(PlayConnections(files), shared) << files.handles << " handles, " << files.bufferBytes << " bytes";
}

TEST_F(SpyTableTest, ASpyDirectoryRemovedMeanwhileIsMadeAgain) {
  Capture(IFrame("ALPHA", "BRAVO", 0), "one");
  table->CloseAllSpies();
  std::filesystem::remove_all(dir.Path() + "/SPY");
  Capture(IFrame("CHARLY", "DELTA", 0), "two");
  table->CloseAllSpies();
  EXPECT_EQ(dir.List("SPY").size(), 1u);
  EXPECT_TRUE(settings.Spy);
}

}  // namespace
}  // namespace qw
