#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "archive/BroadcastRig.h"
#include "archive/BroadcastSlot.h"
#include "ui/FileFaultReport.h"

namespace qw {
namespace {

using RangeList = std::vector<std::pair<int, int>>;

constexpr std::uint32_t kId = 0xABCD;
const char* const kData = "BBS/0000ABCD.$DT";
const char* const kState = "BBS/0000ABCD.$WR";

class BroadcastReceptionTest : public BroadcastRig {};

// The three orders of the pieces 0-99, 100-199 and 200-299 of a 300-byte file.
struct Step {
  std::size_t first, last;
  RangeList after;  // empty once the file is stored
};
struct OrderCase {
  const char* name;
  std::vector<Step> steps;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class BroadcastOrder : public BroadcastRig, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(BroadcastOrder, StoresTheFileWhenOneRangeCoversIt) {
  const Bytes file = PacsatFile(kId, 300);
  const std::vector<Step>& steps = GetParam().steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Send(kId, file, steps[i].first, steps[i].last);
    if (i + 1 < steps.size()) {
      EXPECT_EQ(RangesOf(1), steps[i].after) << "after piece " << i + 1;
      EXPECT_TRUE(store.calls.empty());
    }
  }
  ASSERT_EQ(store.calls.size(), 1u);
  const RecordingStore::Call& call = store.calls[0];
  EXPECT_EQ(call.baseName, "BBS\\0000ABCD");
  EXPECT_EQ(call.receiver, "DB0QWK-1") << "the sender's call, cut to 8 characters";
  EXPECT_EQ(call.data, Text(file));
  EXPECT_EQ(call.header.fileSize, 300);
  EXPECT_EQ(call.header.destination, "ALL");
  EXPECT_EQ(call.header.atBbs, "WW");
  EXPECT_EQ(call.header.bid, "42DB0QWK");
  EXPECT_TRUE(reception.Slot(1).Free());
  EXPECT_EQ(reception.BcFramesReceived(), 3);
  EXPECT_EQ(reception.BcFilesStored(), 1);
  EXPECT_EQ(status.draws, 1);
  EXPECT_FALSE(Exists(kData));
}

INSTANTIATE_TEST_SUITE_P(
    ThreePieces, BroadcastOrder,
    ::testing::Values(
        OrderCase{"InOrder", {{0, 99, {{0, 99}}}, {100, 199, {{0, 199}}}, {200, 299, {}}}},
        OrderCase{"LastFirst", {{200, 299, {{200, 299}}}, {0, 99, {{0, 99}, {200, 299}}}, {100, 199, {}}}},
        OrderCase{"MiddleOnTheNextPass", {{0, 99, {{0, 99}}}, {200, 299, {{0, 99}, {200, 299}}}, {100, 199, {}}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(BroadcastReceptionTest, PiecesAreWrittenAtTheirOffsetsAndARepeatChangesNoRange) {
  const Bytes file = PacsatFile(kId, 300);
  Send(kId, file, 200, 299);
  Send(kId, file, 0, 99);
  Send(kId, file, 0, 99);
  EXPECT_EQ(RangesOf(1), (RangeList{{0, 99}, {200, 299}}));
  EXPECT_EQ(reception.Slot(1).pieceOffset, 0);
  EXPECT_EQ(reception.Slot(1).pieceLength, 100);
  EXPECT_FALSE(reception.Slot(1).lastPiece);

  // The data file as the save leaves it: each piece at its offset, zeros in the gap.
  reception.SaveBcSlot(1);
  const std::string data = Read(kData);
  ASSERT_EQ(data.size(), 300u);
  EXPECT_EQ(data.substr(0, 100), Text(Piece(file, 0, 99)));
  EXPECT_EQ(data.substr(200), Text(Piece(file, 200, 299)));
  EXPECT_EQ(data.substr(100, 100), std::string(100, '\0'));
}

TEST_F(BroadcastReceptionTest, EndOfFileFlagWithTheFirstPieceMissingDoesNotComplete) {
  const Bytes file = PacsatFile(kId, 300);
  Send(kId, file, 100, 199);
  Send(kId, file, 200, 299);  // flagged as the last piece
  EXPECT_TRUE(reception.Slot(1).lastPiece);
  EXPECT_EQ(RangesOf(1), (RangeList{{100, 299}}));
  EXPECT_FALSE(reception.TryCompleteBcFile(1));
  EXPECT_TRUE(store.calls.empty());
  Send(kId, file, 0, 99);
  EXPECT_EQ(store.calls.size(), 1u);
}

TEST_F(BroadcastReceptionTest, OneRangeShorterThanTheAnnouncedSizeIsNotComplete) {
  const Bytes file = PacsatFile(kId, 300);
  Send(kId, file, 0, 149);
  EXPECT_FALSE(reception.TryCompleteBcFile(1));
  EXPECT_FALSE(reception.Slot(1).Free());
  EXPECT_TRUE(store.calls.empty());
}

TEST_F(BroadcastReceptionTest, DroppedFramesAndWhatTheyCount) {
  const Bytes file = PacsatFile(kId, 300);
  Receive(Bytes(10, 0));                                             // too short: not counted
  Receive(BroadcastFrame(kId, 0, Piece(file, 0, 99), false, true));  // bad CRC: not counted
  EXPECT_EQ(reception.BcFramesReceived(), 0);
  Receive(BroadcastFrame(0, 0, Piece(file, 0, 99)));  // file ID 0: counted, then dropped
  EXPECT_EQ(reception.BcFramesReceived(), 1);
  for (int slot = 1; slot <= 3; ++slot) EXPECT_TRUE(reception.Slot(slot).Free());
  EXPECT_FALSE(Exists("BBS/00000000.$DT"));
  EXPECT_FALSE(Exists(kData));
}

TEST_F(BroadcastReceptionTest, FourthFileTakesTheRandomSlotAfterSavingItAndTheSavedFileResumes) {
  const Bytes a = PacsatFile(0x1001, 300, "A1"), b = PacsatFile(0x1002, 300, "B2"), c = PacsatFile(0x1003, 300, "C3");
  const Bytes d = PacsatFile(0x1004, 300, "D4");
  Send(0x1001, a, 0, 99);
  Send(0x1002, b, 0, 99);
  Send(0x1003, c, 200, 299);
  ASSERT_EQ(reception.Slot(3).fileId, 0x1003u);
  const BcSlot::Record saved = reception.Slot(3).ToRecord();

  random.draws = {3, 1};
  Send(0x1004, d, 0, 99);
  EXPECT_EQ(random.lastCount, 3);
  EXPECT_EQ(reception.Slot(3).fileId, 0x1004u);
  EXPECT_EQ(RangesOf(3), (RangeList{{0, 99}}));
  EXPECT_EQ(Read("BBS/00001003.$WR"), std::string(saved.begin(), saved.end()));
  EXPECT_TRUE(Exists("BBS/00001003.$DT"));

  // The next piece of the saved file takes slot 1 (drawn), which is saved in turn.
  Send(0x1003, c, 0, 99);
  EXPECT_EQ(reception.Slot(1).fileId, 0x1003u);
  EXPECT_EQ(RangesOf(1), (RangeList{{0, 99}, {200, 299}}));
  EXPECT_EQ(reception.Slot(1).basePath, "BBS\\00001003");
  EXPECT_TRUE(Exists("BBS/00001001.$WR"));
  Send(0x1003, c, 100, 199);
  ASSERT_EQ(store.calls.size(), 1u);
  EXPECT_EQ(store.calls[0].header.bid, "C3");
  EXPECT_EQ(store.calls[0].data, Text(c));
}

TEST_F(BroadcastReceptionTest, HeaderWithoutSizeItemCompletesOnceTheHeaderIsIn) {
  const Bytes header = Cat({{0xAA, 0x55}, PacsatItem(0x21, "NOSIZE"), {0, 0, 0}});
  Receive(BroadcastFrame(0x2004, 0, Piece(header, 0, 5)));
  EXPECT_TRUE(store.calls.empty()) << "the end item is not in yet";
  Receive(BroadcastFrame(0x2004, 6, Piece(header, 6, header.size() - 1)));
  ASSERT_EQ(store.calls.size(), 1u);
  EXPECT_EQ(store.calls.back().header.bid, "NOSIZE");
}

TEST_F(BroadcastReceptionTest, EndHookSavesHalfReceivedFilesAndTheNextRunCompletesThem) {
  const Bytes file = PacsatFile(kId, 300);
  Send(kId, file, 0, 99);
  Send(kId, file, 200, 299);
  const BcSlot::Record expected = reception.Slot(1).ToRecord();
  reception.SaveBcSlots();
  EXPECT_TRUE(reception.Slot(1).Free());
  EXPECT_EQ(Read(kState), std::string(expected.begin(), expected.end()));

  // The next run: a new reception over the same directory.
  RecordingStore nextStore{dir.Path()};
  BroadcastReception next{settings, nextStore, status, random, dir.Path()};
  next.ClearBcSlots();
  const Bytes middle = BroadcastFrame(kId, 100, Piece(file, 100, 199));
  FrameRecord other;
  other.fromCall = "DB0ABC";
  next.ReceiveBroadcastFrame(other, ByteView(middle.data(), middle.size()));
  ASSERT_EQ(nextStore.calls.size(), 1u);
  EXPECT_EQ(nextStore.calls[0].data, Text(file));
  EXPECT_EQ(nextStore.calls[0].receiver, "DB0ABC") << "the sender of the last frame";
  EXPECT_FALSE(Exists(kState));
  EXPECT_EQ(next.BcFilesStored(), 1);
}

TEST_F(BroadcastReceptionTest, DataFileWithoutStateFileStartsWithNoRanges) {
  std::filesystem::create_directory(Path("BBS"));
  std::ofstream(Path(kData), std::ios::binary) << "old";
  std::ofstream(Path(kState), std::ios::binary) << "short";  // not a whole record
  EXPECT_EQ(reception.FindBcSlot(kId), 1);
  EXPECT_EQ(reception.Slot(1).fileId, kId);
  EXPECT_EQ(reception.Slot(1).basePath, "BBS\\0000ABCD");
  EXPECT_EQ(reception.Slot(1).rangeCount, 0);
  EXPECT_EQ(Read(kData), "old") << "an existing data file is kept";
}

TEST_F(BroadcastReceptionTest, StateFileNamingAnotherFileIsTakenForTheOneLookedUp) {
  BcSlot foreign;
  foreign.fileId = 0x999;
  foreign.basePath = "..\\..\\etc\\x";
  foreign.EnterPiece(0, 50);
  const BcSlot::Record record = foreign.ToRecord();
  std::filesystem::create_directory(Path("BBS"));
  std::ofstream(Path(kData), std::ios::binary) << "x";
  std::ofstream(Path(kState), std::ios::binary) << std::string(record.begin(), record.end());
  EXPECT_EQ(reception.FindBcSlot(kId), 1);
  EXPECT_EQ(reception.Slot(1).fileId, kId);
  EXPECT_EQ(reception.Slot(1).basePath, "BBS\\0000ABCD");
  EXPECT_EQ(RangesOf(1), (RangeList{{0, 49}}));
}

TEST_F(BroadcastReceptionTest, KnownBulletinIsNotCountedButTheSlotIsFreed) {
  store.answer = StoreResult::KnownBid;
  const Bytes file = PacsatFile(kId, 200);
  Send(kId, file, 0, 199);
  EXPECT_EQ(store.calls.size(), 1u);
  EXPECT_EQ(reception.BcFilesStored(), 0);
  EXPECT_EQ(status.draws, 0);
  EXPECT_TRUE(reception.Slot(1).Free());
}

TEST_F(BroadcastReceptionTest, HeaderNotEndingWithinFiveHundredBytesNeverCompletes) {
  Bytes file = Cat({{0xAA, 0x55}});
  for (int i = 0; i < 3; ++i) file = Cat({file, PacsatItem(0x22, std::string(200, 'T'))});
  file = Cat({file, {0, 0, 0}});
  Receive(BroadcastFrame(kId, 0, Piece(file, 0, 299)));
  Receive(BroadcastFrame(kId, 300, Piece(file, 300, file.size() - 1), true));
  EXPECT_EQ(RangesOf(1), (RangeList{{0, static_cast<int>(file.size()) - 1}}));
  EXPECT_TRUE(store.calls.empty());
  reception.SaveBcSlots();
  EXPECT_TRUE(Exists(kState));
}

TEST_F(BroadcastReceptionTest, BCRxIsSwitchedOffWhenBbsCannotBeMade) {
  // A root whose parent is missing: "BBS" cannot be made in it.
  BroadcastReception lost{settings, store, status, random, dir / "missing/root"};
  const Bytes frame = BroadcastFrame(kId, 0, Piece(PacsatFile(kId, 300), 0, 99));
  lost.ReceiveBroadcastFrame(sender, ByteView(frame.data(), frame.size()));
  EXPECT_FALSE(settings.BCRx);
  EXPECT_EQ(lost.BcFramesReceived(), 1);
  EXPECT_TRUE(lost.Slot(1).Free()) << "the file is taken up afresh once BBS can be made";
}

TEST_F(BroadcastReceptionTest, PiecesFarBeyondWhatTheFileCanHoldAreRefused) {
  // Before the header is known: at most 1 MiB into the file.
  Receive(BroadcastFrame(kId, 0xFFFF00, Bytes(100, 'x')));
  EXPECT_EQ(reception.BcFramesReceived(), 1);
  EXPECT_EQ(reception.Slot(1).rangeCount, 0);
  EXPECT_FALSE(Exists(kData)) << "nothing was written";
  Receive(BroadcastFrame(kId, BroadcastReception::kMaxUnannouncedSize - 10, Bytes(10, 'x')));
  EXPECT_EQ(reception.Slot(1).rangeCount, 1) << "a piece ending at the limit is taken";
  EXPECT_EQ(std::filesystem::file_size(Path(kData)),
            static_cast<std::uintmax_t>(BroadcastReception::kMaxUnannouncedSize));

  // Once the header has arrived: within the size it announces.
  reception.ClearBcSlots();
  const std::uint32_t id = 0x77;
  Send(id, PacsatFile(id, 300), 0, 99);
  EXPECT_EQ(reception.PieceLimit(1), 300);
  Receive(BroadcastFrame(id, 290, Bytes(20, 'x')));
  EXPECT_EQ(RangesOf(1), (RangeList{{0, 99}}));
  Send(id, PacsatFile(id, 300), 100, 299);
  ASSERT_EQ(store.calls.size(), 1u);
  EXPECT_EQ(store.calls[0].data, Text(PacsatFile(id, 300))) << "none of the refused bytes is in the file";
}

TEST_F(BroadcastReceptionTest, HeaderSpreadOverTwoPiecesIsLearnedOnceBothAreThere) {
  const Bytes file = PacsatFile(kId, 300);
  Send(kId, file, 0, 19);  // the header is longer than 20 bytes
  EXPECT_EQ(reception.PieceLimit(1), BroadcastReception::kMaxUnannouncedSize);
  Send(kId, file, 20, 149);
  EXPECT_EQ(reception.PieceLimit(1), 300);
  Send(kId, file, 150, 299);
  EXPECT_EQ(store.calls.size(), 1u);
}

TEST_F(BroadcastReceptionTest, EmptyPieceWithTheEndFlagTriesToComplete) {
  const Bytes file = PacsatFile(kId, 300);
  Send(kId, file, 0, 299);
  ASSERT_EQ(store.calls.size(), 1u);
  Send(kId, file, 0, 99);
  Receive(BroadcastFrame(kId, 300, {}, true));
  EXPECT_EQ(RangesOf(1), (RangeList{{0, 99}}));
  EXPECT_TRUE(reception.Slot(1).lastPiece);
  EXPECT_EQ(reception.Slot(1).pieceLength, 0);
  EXPECT_EQ(store.calls.size(), 1u);
}

TEST_F(BroadcastReceptionTest, SlotOperationsIgnoreNumbersOutsideOneToThree) {
  for (int slot : {-1, 0, 4}) {
    reception.SaveBcSlot(slot);
    reception.ClearBcSlot(slot);
    reception.MergeRanges(slot, 1, 2);
    EXPECT_FALSE(reception.TryCompleteBcFile(slot));
    EXPECT_TRUE(reception.Slot(slot).Free());
  }
}

// A slot saved halfway leaves the data file that the pieces written at their offsets
// into an empty file make (zeros in the gaps, as long as the furthest piece reaches),
// and the state file of the slot, whether the pieces lay within the bytes held in
// memory or beyond them; the next run completes the file from them.
struct SavedCase {
  const char* name;
  std::size_t size;
  std::vector<std::pair<std::size_t, std::size_t>> pieces;  // first, last
};
void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.name; }

class BroadcastSaved : public BroadcastRig, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(BroadcastSaved, DataAndStateFilesAreThePiecesAtTheirOffsets) {
  const SavedCase& c = GetParam();
  const Bytes file = PacsatFile(kId, c.size);
  std::string expected;
  for (const auto& [first, last] : c.pieces) {
    Send(kId, file, first, last);
    if (expected.size() < last + 1) expected.resize(last + 1, '\0');
    expected.replace(first, last + 1 - first, Text(Piece(file, first, last)));
  }
  ASSERT_TRUE(store.calls.empty());
  const BcSlot::Record record = reception.Slot(1).ToRecord();
  reception.SaveBcSlots();
  EXPECT_EQ(Read(kData), expected);
  EXPECT_EQ(Read(kState), std::string(record.begin(), record.end()));

  RecordingStore nextStore{dir.Path()};
  BroadcastReception next{settings, nextStore, status, random, dir.Path()};
  next.ClearBcSlots();
  for (std::size_t first = 0; first < c.size; first += 250) {
    const Bytes frame =
        BroadcastFrame(kId, static_cast<std::uint32_t>(first), Piece(file, first, std::min(first + 249, c.size - 1)));
    next.ReceiveBroadcastFrame(sender, ByteView(frame.data(), frame.size()));
  }
  ASSERT_EQ(nextStore.calls.size(), 1u);
  EXPECT_EQ(nextStore.calls[0].data, Text(file));
}

INSTANTIATE_TEST_SUITE_P(HalfReceived, BroadcastSaved,
                         ::testing::Values(SavedCase{"WithinTheBytesHeld", 300, {{200, 299}, {0, 99}}},
                                           SavedCase{"OnePieceReachingBeyondThem", 1200, {{0, 99}, {400, 699}}},
                                           SavedCase{"BeyondThemFirst", 1200, {{900, 1199}, {0, 199}, {250, 349}}},
                                           SavedCase{"HeaderAloneReachingTheirEnd", 800, {{0, 499}}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BroadcastReceptionTest, SlotWithNothingTakenIsSavedWithAnEmptyDataFile) {
  Receive(BroadcastFrame(kId, 0xFFFF00, Bytes(100, 'x')));  // beyond what a file may reach: refused
  reception.SaveBcSlots();
  EXPECT_TRUE(Exists(kData));
  EXPECT_EQ(Read(kData), "");
  EXPECT_TRUE(Exists(kState));
}

TEST_F(BroadcastReceptionTest, RepeatedKnownFileMakesNoFileSystemCallOnceItsFilesAreGone) {
  store.answer = StoreResult::KnownBid;
  const Bytes file = PacsatFile(kId, 300);
  Send(kId, file, 0, 99);
  Send(kId, file, 100, 299);
  ASSERT_EQ(store.calls.size(), 1u) << "the first time the store deletes what may be left of it";
  EXPECT_FALSE(Exists(kData));

  const int before = calls.calls;
  for (int pass = 0; pass < 3; ++pass) {
    Send(kId, file, 0, 99);
    Send(kId, file, 100, 199);
    Send(kId, file, 200, 299);
    EXPECT_TRUE(reception.Slot(1).Free());
  }
  EXPECT_EQ(calls.calls, before);
  EXPECT_EQ(store.calls.size(), 1u);
  EXPECT_EQ(reception.BcFramesReceived(), 11);
  EXPECT_EQ(reception.BcFilesStored(), 0);
  EXPECT_FALSE(Exists(kData));
}

TEST_F(BroadcastReceptionTest, BbsRemovedWhileRunningIsMadeAgainForTheNextFile) {
  const Bytes file = PacsatFile(kId, 300);
  Send(kId, file, 0, 299);
  ASSERT_EQ(store.calls.size(), 1u);
  std::filesystem::remove_all(Path("BBS"));
  Send(kId, file, 0, 299);
  ASSERT_EQ(store.calls.size(), 2u);
  EXPECT_EQ(store.calls[1].data, Text(file));
}

// A data file that cannot be made or written when the slot is saved: told, and the
// state file claims none of the bytes that are not in it.
struct SaveFault {
  const char* name;
  bool create;  // the making of the data file fails, else its write
};
void PrintTo(const SaveFault& c, std::ostream* os) { *os << c.name; }

class BroadcastSaveFault : public BroadcastRig, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(BroadcastSaveFault, IsToldAndTheStateFileClaimsNoRange) {
  FileFaultReport faults;
  reception.SetFaultReport(faults);
  const Bytes file = PacsatFile(kId, 300);
  Send(kId, file, 0, 99);
  Send(kId, file, 200, 299);
  (GetParam().create ? calls.createError : calls.writeError) = ENOSPC;
  reception.SaveBcSlots();
  EXPECT_EQ(faults.LinesWritten(), 1);
  EXPECT_TRUE(reception.Slot(1).Free());
  const std::string state = Read(kState);
  BcSlot saved;
  ASSERT_TRUE(BcSlot::FromRecord(ByteView(reinterpret_cast<const std::uint8_t*>(state.data()), state.size()), saved));
  EXPECT_EQ(saved.fileId, kId);
  EXPECT_EQ(saved.rangeCount, 0);
  EXPECT_EQ(Read(kData), "") << "missing or empty";
}

INSTANTIATE_TEST_SUITE_P(DataFile, BroadcastSaveFault,
                         ::testing::Values(SaveFault{"CannotBeMade", true}, SaveFault{"CannotBeWritten", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BroadcastReceptionTest, PieceBeyondTheBytesHeldThatCannotBeWrittenIsNotEnteredAndComesAgain) {
  FileFaultReport faults;
  reception.SetFaultReport(faults);
  const Bytes file = PacsatFile(kId, 1200);
  Send(kId, file, 0, 99);
  calls.writeError = EIO;
  Send(kId, file, 600, 899);
  EXPECT_EQ(faults.LinesWritten(), 1);
  EXPECT_EQ(RangesOf(1), (RangeList{{0, 99}})) << "the bytes held stay, the piece not written is not entered";

  calls.writeError = 0;
  Send(kId, file, 100, 599);
  EXPECT_EQ(RangesOf(1), (RangeList{{0, 599}}));
  Send(kId, file, 600, 1199);
  ASSERT_EQ(store.calls.size(), 1u);
  EXPECT_EQ(store.calls[0].data, Text(file));
  EXPECT_EQ(faults.LinesWritten(), 1);
}

TEST_F(BroadcastReceptionTest, CompletedFileWhoseDataFileCannotBeMadeIsKeptAndStoredWithTheNextPiece) {
  FileFaultReport faults;
  reception.SetFaultReport(faults);
  const Bytes file = PacsatFile(kId, 300);
  calls.createError = EACCES;
  Send(kId, file, 0, 299);
  EXPECT_TRUE(store.calls.empty());
  EXPECT_EQ(faults.LinesWritten(), 1);
  EXPECT_EQ(RangesOf(1), (RangeList{{0, 299}}));

  calls.createError = 0;
  Send(kId, file, 0, 99);
  ASSERT_EQ(store.calls.size(), 1u);
  EXPECT_EQ(store.calls[0].data, Text(file));
  EXPECT_TRUE(reception.Slot(1).Free());
}

}  // namespace
}  // namespace qw
