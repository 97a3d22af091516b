#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "archive/BroadcastSlot.h"

namespace qw {
namespace {

using Ranges = std::vector<std::pair<int, int>>;

Ranges RangesOf(const BcSlot& slot) {
  Ranges out;
  for (std::size_t i = 0; i < slot.rangeCount; ++i) out.emplace_back(slot.ranges[i].start, slot.ranges[i].end);
  return out;
}

struct Piece {
  int offset;
  int length;
  Ranges after;
};

struct OrderCase {
  const char* name;
  std::vector<Piece> pieces;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class PieceOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PieceOrder, GivesTheRangeListAfterEachPiece) {
  BcSlot slot;
  for (const Piece& piece : GetParam().pieces) {
    slot.EnterPiece(piece.offset, piece.length);
    EXPECT_EQ(RangesOf(slot), piece.after) << "after " << piece.offset << "+" << piece.length;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RangeList, PieceOrder,
    ::testing::Values(OrderCase{"InOrder", {{0, 100, {{0, 99}}}, {100, 100, {{0, 199}}}, {200, 100, {{0, 299}}}}},
                      OrderCase{"LastFirstThenFirstThenMiddle",
                                {{200, 100, {{200, 299}}}, {0, 100, {{0, 99}, {200, 299}}}, {100, 100, {{0, 299}}}}},
                      OrderCase{"MiddleLostThenOnTheNextPass",
                                {{0, 100, {{0, 99}}}, {200, 100, {{0, 99}, {200, 299}}}, {100, 100, {{0, 299}}}}},
                      OrderCase{"RepeatedPieceChangesNothing",
                                {{0, 100, {{0, 99}}}, {0, 100, {{0, 99}}}, {20, 30, {{0, 99}}}}},
                      OrderCase{"PieceEndingWhereARangeBeginsJoinsTheOneBefore",
                                {{0, 100, {{0, 99}}},
                                 {300, 100, {{0, 99}, {300, 399}}},
                                 {200, 100, {{0, 99}, {200, 399}}},
                                 {100, 100, {{0, 399}}}}},
                      OrderCase{"GapsOnBothSidesInsertInOrder",
                                {{500, 10, {{500, 509}}},
                                 {100, 10, {{100, 109}, {500, 509}}},
                                 {300, 10, {{100, 109}, {300, 309}, {500, 509}}},
                                 {900, 10, {{100, 109}, {300, 309}, {500, 509}, {900, 909}}}}},
                      // Pieces whose boundaries differ from pass to pass: a piece that overlaps a
                      // range and reaches beyond it widens the range, and ranges it reaches are joined.
                      OrderCase{"OverlappingPieceWidensTheRange", {{0, 100, {{0, 99}}}, {50, 100, {{0, 149}}}}},
                      OrderCase{"OverlapIntoTheNextRangeJoinsBoth",
                                {{0, 100, {{0, 99}}}, {150, 50, {{0, 99}, {150, 199}}}, {100, 80, {{0, 199}}}}},
                      OrderCase{"PieceCoveringSeveralRangesJoinsThemAll",
                                {{10, 10, {{10, 19}}},
                                 {40, 10, {{10, 19}, {40, 49}}},
                                 {70, 10, {{10, 19}, {40, 49}, {70, 79}}},
                                 {0, 100, {{0, 99}}}}},
                      OrderCase{"PieceStartingInsideAGapBeforeARangeReachingIntoIt",
                                {{0, 100, {{0, 99}}},
                                 {200, 100, {{0, 99}, {200, 299}}},
                                 {150, 100, {{0, 99}, {150, 299}}},
                                 {100, 50, {{0, 299}}}}},
                      OrderCase{"EmptyPieceEntersNothing", {{100, 0, {}}, {0, 10, {{0, 9}}}, {50, 0, {{0, 9}}}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(BcSlotRanges, ThirtyRangesAreTheMostAndPiecesJoiningThemStillCount) {
  BcSlot slot;
  for (int i = 0; i < 30; ++i) slot.EnterPiece(i * 100, 10);
  ASSERT_EQ(slot.rangeCount, 30);
  slot.EnterPiece(5000, 10);  // after the last, with a gap
  slot.EnterPiece(50, 10);    // between two, with gaps
  EXPECT_EQ(slot.rangeCount, 30);
  EXPECT_EQ(slot.ranges[29].end, 2909);
  slot.EnterPiece(10, 90);  // joins the first two ranges
  EXPECT_EQ(slot.rangeCount, 29);
  EXPECT_EQ(slot.ranges[0].start, 0);
  EXPECT_EQ(slot.ranges[0].end, 109);
  slot.EnterPiece(5000, 10);
  EXPECT_EQ(slot.rangeCount, 30);
  EXPECT_EQ(slot.ranges[29].start, 5000);
}

TEST(BcSlotRanges, MergeRangesJoinsOnlyNeighboursThatTouch) {
  BcSlot slot;
  slot.EnterPiece(0, 10);
  slot.EnterPiece(20, 10);
  slot.EnterPiece(40, 10);
  // Range numbers outside 1..rangeCount, and ranges with a gap between them, stay apart.
  EXPECT_FALSE(slot.MergeRanges(0, 1));
  EXPECT_FALSE(slot.MergeRanges(3, 4));
  EXPECT_FALSE(slot.MergeRanges(1, 2));
  slot.ranges[0].end = 19;  // now touches range 2
  EXPECT_TRUE(slot.MergeRanges(1, 2));
  EXPECT_EQ(RangesOf(slot), (Ranges{{0, 29}, {40, 49}}));
  EXPECT_EQ(slot.ranges[2].start, 0) << "the place given up is cleared";
}

TEST(BcSlotRanges, WholeFromStartNeedsOneRangeAtZero) {
  BcSlot slot;
  EXPECT_FALSE(slot.WholeFromStart());
  slot.EnterPiece(10, 90);
  EXPECT_FALSE(slot.WholeFromStart());
  slot.EnterPiece(0, 10);
  EXPECT_TRUE(slot.WholeFromStart());
  slot.EnterPiece(200, 10);
  EXPECT_FALSE(slot.WholeFromStart());
}

BcSlot Sample() {
  BcSlot slot;
  slot.pieceOffset = 0x123456;
  slot.pieceLength = 489;
  slot.fileId = 0xABCD;
  slot.lastPiece = true;
  slot.senderCall = "DB0QWK-1";
  slot.basePath = "BBS\\0000ABCD";
  slot.EnterPiece(0, 100);
  slot.EnterPiece(0x10000, 0x200);
  return slot;
}

TEST(BcSlotRecord, HasTheStateFileLayoutByteForByte) {
  const BcSlot::Record record = Sample().ToRecord();
  BcSlot::Record expected{};
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) expected[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, 0x123456);
  put32(4, 489);
  put32(8, 0xABCD);
  expected[12] = 1;
  const std::string call = "DB0QWK-1";
  expected[13] = static_cast<std::uint8_t>(call.size());
  for (std::size_t i = 0; i < call.size(); ++i) expected[14 + i] = static_cast<std::uint8_t>(call[i]);
  const std::string path = "BBS\\0000ABCD";
  expected[22] = static_cast<std::uint8_t>(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) expected[23 + i] = static_cast<std::uint8_t>(path[i]);
  expected[103] = 2;
  put32(105, 0);
  put32(109, 99);
  put32(113, 0x10000);
  put32(117, 0x101FF);
  EXPECT_EQ(record, expected);
  EXPECT_EQ(record.size(), 345u);
}

TEST(BcSlotRecord, ReadsBackWhatItWrote) {
  const BcSlot original = Sample();
  const BcSlot::Record record = original.ToRecord();
  BcSlot read;
  ASSERT_TRUE(BcSlot::FromRecord(ByteView(record.data(), record.size()), read));
  EXPECT_EQ(read.ToRecord(), record);
  EXPECT_EQ(read.senderCall, "DB0QWK-1");
  EXPECT_EQ(read.basePath, "BBS\\0000ABCD");
  EXPECT_EQ(RangesOf(read), (Ranges{{0, 99}, {0x10000, 0x101FF}}));
  EXPECT_TRUE(read.lastPiece);
}

TEST(BcSlotRecord, DamagedRecordsAreCutToWhatFits) {
  BcSlot::Record record = Sample().ToRecord();
  BcSlot read;
  EXPECT_FALSE(BcSlot::FromRecord(ByteView(record.data(), 344), read));
  EXPECT_EQ(read.fileId, 0u);

  record[13] = 200;  // sender call longer than its 8 characters
  record[22] = 255;  // path longer than its 80
  record[103] = 0xFF;
  record[104] = 0xFF;  // 65535 ranges
  ASSERT_TRUE(BcSlot::FromRecord(ByteView(record.data(), record.size()), read));
  EXPECT_EQ(read.senderCall.Length(), 8u);
  EXPECT_EQ(read.basePath.Length(), 80u);
  EXPECT_EQ(read.rangeCount, 30);
  // Nothing in the slot makes later pieces misbehave.
  read.EnterPiece(0x7FFFFFF0, 0x10);
  EXPECT_LE(read.rangeCount, 30);
}

}  // namespace
}  // namespace qw
