// The heard list from a table of frames: direct and digipeated stations, the digipeater
// role, frame kinds and PIDs, APRS positions, and the limit dropping the longest unheard.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "aprs/AprsResult.h"
#include "heard/ChannelLoad.h"
#include "heard/HeardList.h"
#include "heard/HeardService.h"
#include "heard/HeardStateFile.h"

namespace qw {
namespace {

ReceptionTime At(int seconds) { return ReceptionTime(std::chrono::seconds(1'800'000'000 + seconds)); }

FrameRecord Frame(std::string_view from, std::string_view via, Ax25FrameType type, int pid, std::size_t info,
                  int seconds, std::uint8_t port = 1) {
  FrameRecord f;
  f.fromCall.Assign(from);
  f.toCall.Assign("CQ");
  f.viaList.Assign(via);
  f.controlKnown = true;
  f.type = type;
  f.pid = static_cast<std::int16_t>(pid);
  f.infoLength = static_cast<std::uint16_t>(info);
  f.received = At(seconds);
  f.port = port;
  return f;
}

TEST(HeardList, CountsDirectAndDigipeatedStationsAndTheDigipeaterRole) {
  HeardList list(100);
  list.Hear(Frame("DL1QW-7", "", Ax25FrameType::UI, 0xF0, 10, 0));
  list.Hear(Frame("DL1QW-7", "", Ax25FrameType::I, 0xCC, 20, 5));
  list.Hear(Frame("DL1QW-7", "", Ax25FrameType::RR, -1, 0, 6));
  list.Hear(Frame("DK5ZB", "DB0HAM* DB0KI", Ax25FrameType::UI, 0xF0, 30, 10));
  list.Hear(Frame("DK5ZB", "DB0HAM* DB0KI*", Ax25FrameType::UI, 0xF0, 30, 20));
  list.Hear(Frame("DK5ZB", "DB0HAM", Ax25FrameType::SABM, -1, 0, 30, 2));  // port 2: another entry

  ASSERT_EQ(list.Size(), 5u);
  const HeardStation* qw = list.Find("DL1QW-7", 1);
  ASSERT_NE(qw, nullptr);
  EXPECT_EQ(qw->frames, 3u);
  // Addresses (2 x 7), control, PID where there is one, information bytes.
  EXPECT_EQ(qw->bytes, (14u + 1 + 1 + 10) + (14 + 1 + 1 + 20) + (14 + 1));
  EXPECT_EQ(qw->uiFrames, 1u);
  EXPECT_EQ(qw->iFrames, 1u);
  EXPECT_EQ(qw->sFrames, 1u);
  EXPECT_TRUE(qw->pids.test(0xF0));
  EXPECT_TRUE(qw->pids.test(0xCC));
  EXPECT_EQ(qw->pids.count(), 2u);
  EXPECT_EQ(qw->direct, 3u);
  EXPECT_EQ(qw->first, At(0));
  EXPECT_EQ(qw->last, At(6));

  const HeardStation* zb = list.Find("DK5ZB", 1);
  ASSERT_NE(zb, nullptr);
  EXPECT_EQ(zb->frames, 2u);
  EXPECT_EQ(zb->direct, 0u);  // only through the digipeaters
  EXPECT_EQ(zb->via.View(), "DB0HAM* DB0KI*");
  // The last digipeater that had repeated a frame was heard straight.
  ASSERT_NE(list.Find("DB0HAM", 1), nullptr);
  EXPECT_EQ(list.Find("DB0HAM", 1)->repeated, 1u);
  EXPECT_EQ(list.Find("DB0KI", 1)->repeated, 1u);
  EXPECT_EQ(list.Find("DB0HAM", 1)->frames, 0u);
  // No digipeater had repeated the port-2 frame: heard direct there.
  ASSERT_NE(list.Find("DK5ZB", 2), nullptr);
  EXPECT_EQ(list.Find("DK5ZB", 2)->direct, 1u);
  EXPECT_EQ(list.Find("DK5ZB", 2)->uFrames, 1u);

  // Last heard first; most frames first.
  const auto byLast = list.Sorted(HeardOrder::LastHeard);
  EXPECT_EQ(byLast.front()->call.View(), "DK5ZB");
  EXPECT_EQ(byLast.front()->port, 2);
  EXPECT_EQ(list.Sorted(HeardOrder::MostFrames).front()->call.View(), "DL1QW-7");
}

TEST(HeardList, AprsGivesPositionSymbolAndDeviceAndTellsWhenTheStationMoves) {
  HeardList list(10);
  AprsResult aprs;
  aprs.type = AprsDataType::Position;
  aprs.latitude = 54.3333;
  aprs.longitude = 10.1333;
  aprs.symbolTable = '/';
  aprs.symbolCode = '-';
  aprs.device.Assign("Direwolf");
  EXPECT_EQ(list.Hear(Frame("DL2ABC-7", "WIDE1-1", Ax25FrameType::UI, 0xF0, 40, 0), &aprs), HeardChange::New);
  EXPECT_EQ(list.Hear(Frame("DL2ABC-7", "", Ax25FrameType::UI, 0xF0, 40, 60), &aprs), HeardChange::Updated);
  aprs.latitude = 54.5;
  EXPECT_EQ(list.Hear(Frame("DL2ABC-7", "", Ax25FrameType::UI, 0xF0, 40, 120), &aprs), HeardChange::Position);
  const HeardStation* s = list.Find("DL2ABC-7", 1);
  ASSERT_NE(s, nullptr);
  EXPECT_DOUBLE_EQ(*s->latitude, 54.5);
  EXPECT_DOUBLE_EQ(*s->longitude, 10.1333);
  EXPECT_EQ(s->symbolCode, '-');
  EXPECT_EQ(s->device.View(), "Direwolf");

  // An object is another station's position: the sender keeps its own.
  aprs.name.Assign("LEUCHTTURM");
  aprs.latitude = 1.0;
  list.Hear(Frame("DL2ABC-7", "", Ax25FrameType::UI, 0xF0, 40, 180), &aprs);
  EXPECT_DOUBLE_EQ(*list.Find("DL2ABC-7", 1)->latitude, 54.5);
}

TEST(HeardList, KeepsTheMostRecentStationsUpToItsLimit) {
  HeardList list(50);
  for (int i = 0; i < 120; ++i) list.Hear(Frame("N" + std::to_string(i), "", Ax25FrameType::UI, 0xF0, 1, i));
  EXPECT_EQ(list.Size(), 50u);
  EXPECT_EQ(list.Find("N69", 1), nullptr);
  // N70 is heard again: a new station then drops N71, the one unheard longest.
  list.Hear(Frame("N70", "", Ax25FrameType::UI, 0xF0, 1, 500));
  list.Hear(Frame("NEW", "", Ax25FrameType::UI, 0xF0, 1, 501));
  EXPECT_EQ(list.Size(), 50u);
  EXPECT_NE(list.Find("N70", 1), nullptr);
  EXPECT_EQ(list.Find("N71", 1), nullptr);
  EXPECT_NE(list.Find("N72", 1), nullptr);
  EXPECT_NE(list.Find("NEW", 1), nullptr);
  list.SetLimit(3);
  EXPECT_EQ(list.Size(), 3u);
  EXPECT_NE(list.Find("NEW", 1), nullptr);
  EXPECT_NE(list.Find("N70", 1), nullptr);
  EXPECT_NE(list.Find("N119", 1), nullptr);
}

TEST(ChannelLoad, FramesBytesAndAirtimePerMinuteFromKnownSizesAndTimes) {
  ChannelLoad load;
  load.Configure(1200, 300);
  // 46 bytes: (46 + 4) * 8.4 = 420 bits, 350 ms at 1200 baud, plus 300 ms TX delay.
  EXPECT_EQ(load.AirtimeMs(46), 650u);
  load.Add(At(0), 46);
  load.Add(At(30), 46);
  load.Add(At(125), 96);  // two minutes later
  const ReceptionTime now = At(125);
  const LoadMinute current = load.At(now, 0);
  EXPECT_EQ(current.frames, 1u);
  EXPECT_EQ(current.bytes, 96u);
  EXPECT_EQ(current.airtimeMs, 300u + (100 * 42 / 5) * 1000 / 1200);
  const LoadMinute earlier = load.At(now, 2);
  EXPECT_EQ(earlier.frames, 2u);
  EXPECT_EQ(earlier.bytes, 92u);
  EXPECT_NEAR(ChannelLoad::Share(earlier), 1300.0 / 60000.0, 1e-9);
  EXPECT_EQ(load.At(now, 1).frames, 0u);
  EXPECT_EQ(load.Newest(), now);
  // A day later the ring has moved on: the old minute is gone, not counted again.
  load.Add(At(125 + 24 * 3600), 10);
  EXPECT_EQ(load.At(At(125 + 24 * 3600), 0).frames, 1u);
  EXPECT_EQ(load.At(At(125 + 24 * 3600), 24 * 60 - 1).frames, 0u);
}

// A station record with its first and last heard times as written.
std::string StationAt(std::string_view first, std::string_view last) {
  return "QUELWICK-HEARD 1\nS\tA\t1\t" + std::string(first) + "\t" + std::string(last) + "\t1\t1\t0\t0\t0\t1\t1\t0\t" +
         std::string(64, '0') + "\t\t\t0000\t\t\n";
}

TEST(HeardState, SavedListAndLoadComeBackAsTheyWere) {
  HeardList list(10);
  ChannelLoad load;
  AprsResult aprs;
  aprs.type = AprsDataType::Position;
  aprs.latitude = -33.5;
  aprs.longitude = 151.25;
  aprs.symbolTable = '\\';
  aprs.symbolCode = '>';
  aprs.device.Assign("Yaesu FTM-400\tDR");
  list.Hear(Frame("VK2ABC-9", "VK2RWI*", Ax25FrameType::UI, 0xF0, 40, 0), &aprs);
  list.Hear(Frame("DL1QW", "", Ax25FrameType::I, 0xCF, 20, 70, 3));
  load.Add(At(0), 60);
  load.Add(At(70), 40);

  const std::string saved = SaveHeardState(list, load);
  HeardList back(10);
  ChannelLoad backLoad;
  ASSERT_TRUE(LoadHeardState(saved, back, backLoad));
  EXPECT_EQ(SaveHeardState(back, backLoad), saved);
  ASSERT_EQ(back.Size(), 3u);
  const HeardStation* s = back.Find("VK2ABC-9", 1);
  ASSERT_NE(s, nullptr);
  EXPECT_DOUBLE_EQ(*s->latitude, -33.5);
  EXPECT_EQ(s->symbolTable, '\\');
  EXPECT_EQ(s->device.View(), "Yaesu FTM-400 DR");  // a tab cannot split the record
  EXPECT_TRUE(back.Find("DL1QW", 3)->pids.test(0xCF));
  EXPECT_EQ(back.Sorted(HeardOrder::LastHeard).front()->call.View(), "DL1QW");
  EXPECT_EQ(backLoad.At(At(70), 1).bytes, 60u);

  // Damaged files: nothing is taken from them.
  const std::string damaged[] = {
      "", "QUELWICK-HEARD 2\n", saved.substr(0, saved.size() - 3),  // last line cut short
      saved + "S\tX\n",                                             // a station with fields missing
      saved + "M\t-5\t1\t1\t1\n",                                   // a minute before 1970
      saved + "Q\t1\n",                                             // an unknown record
      std::string("QUELWICK-HEARD 1\nS\tA\t1\t0\t0\t1\t1\t0\t0\t0\t1\t1\t0\t") + std::string(64, '0') +
          "\t91\t0\t0000\t\t\n",  // latitude beyond the pole
      // Times no frame can have: before 1970, from 2200 on, beyond what the clock holds.
      StationAt("-1", "0"), StationAt("0", "7258118400000"), StationAt("18446744073709551615", "0"),
      saved + "M\t120968640\t1\t1\t1\n",            // the minute 2200-01-01T00:00
      saved + "M\t9223372036854775807\t1\t1\t1\n",  // a minute whose seconds overflow
  };
  for (const std::string& text : damaged) {
    HeardList none(10);
    ChannelLoad noLoad;
    EXPECT_FALSE(LoadHeardState(text, none, noLoad)) << text.substr(0, 40);
    EXPECT_EQ(none.Size(), 0u);
  }
}

TEST(HeardState, EveryTimeAFrameCanHaveIsWrittenSoThatItIsReadBack) {
  // The first and the last millisecond a source may give, and a time past 2106 (beyond
  // 32 bits of seconds).
  for (const std::int64_t ms : {std::int64_t{0}, std::int64_t{7258118399999}, std::int64_t{4'400'000'000'000}}) {
    HeardList list(10);
    ChannelLoad load;
    FrameRecord frame = Frame("DL1ABC", "", Ax25FrameType::UI, 0xF0, 10, 0);
    frame.received = ReceptionTime(std::chrono::milliseconds(ms));
    list.Hear(frame);
    load.Add(frame.received, 30);
    const std::string saved = SaveHeardState(list, load);
    EXPECT_NE(saved.find("\t" + std::to_string(ms) + "\t" + std::to_string(ms) + "\t"), std::string::npos) << saved;
    HeardList back(10);
    ChannelLoad backLoad;
    ASSERT_TRUE(LoadHeardState(saved, back, backLoad)) << saved;
    EXPECT_EQ(SaveHeardState(back, backLoad), saved);
    EXPECT_EQ(back.Find("DL1ABC", 1)->first, frame.received);
  }
}

TEST(HeardState, ReadPieceByPieceItComesBackTheSame) {
  HeardList list(5000);
  ChannelLoad load;
  for (int i = 0; i < 3000; ++i) {
    FrameRecord frame = Frame("DL" + std::to_string(i), i % 3 == 0 ? "DB0HAM*" : "", Ax25FrameType::UI, 0xF0, 30, i);
    list.Hear(frame);
    load.Add(frame.received, 40);
  }
  const std::string saved = SaveHeardState(list, load);
  // Pieces that end inside lines, one byte among them.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{777}, saved.size()}) {
    HeardList back(5000);
    ChannelLoad backLoad;
    HeardStateLoader loader(back, backLoad);
    for (std::size_t at = 0; at < saved.size(); at += piece)
      ASSERT_TRUE(loader.Take(std::string_view(saved).substr(at, piece)));
    ASSERT_TRUE(loader.Finish());
    EXPECT_EQ(SaveHeardState(back, backLoad), saved) << piece;
  }
  // Cut inside its last line: every station taken so far is there, the load is not.
  HeardList cut(5000);
  ChannelLoad cutLoad;
  HeardStateLoader loader(cut, cutLoad);
  EXPECT_TRUE(loader.Take(std::string_view(saved).substr(0, saved.size() - 2)));
  EXPECT_FALSE(loader.Finish());
  EXPECT_EQ(cutLoad.At(load.Newest(), 0).frames, 0u);
}

TEST(HeardIndexRate, TheIndexIsWrittenLessOftenAsTheListGrows) {
  const std::pair<std::size_t, std::int64_t> cases[] = {{0, 1},    {999, 1},       {1000, 1},        {1999, 1},
                                                        {2000, 2}, {100'000, 100}, {1'000'000, 1000}};
  for (const auto& [stations, minutes] : cases)
    EXPECT_EQ(HeardService::IndexEveryMinutes(stations), minutes) << stations;
}

}  // namespace
}  // namespace qw
