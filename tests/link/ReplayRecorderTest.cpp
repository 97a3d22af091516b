#include "link/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <string>

#include "FaultyCalls.h"
#include "ScratchWorkDir.h"
#include "link/ReplayReader.h"
#include "platform/Cp850.h"
#include "testsupport/MemoryConsole.h"

namespace qw {
namespace {

// The CP850 bytes of a _cp literal as a std::string (clang 14 cannot build a string
// straight from the literal).
std::string Cp(std::string_view bytes) { return std::string(bytes); }

ByteView Bytes(const std::string& s) { return ByteView(s.data(), s.size()); }

// The bytes of one record, built by hand.
std::string RecordBytes(const std::string& header, const std::string& info) {
  std::string out(1, static_cast<char>(header.size()));
  out += header;
  const auto n = static_cast<std::uint32_t>(info.size());
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((n >> shift) & 0xFF);
  return out + info;
}

class ReplayRecorderTest : public ::testing::Test {
 protected:
  ScratchWorkDir dir;
  MemoryConsole console;
  ExitRequest exit;
  FaultyCalls calls;
  ReplayRecorder replay{console.Out(), exit, calls};
};

TEST_F(ReplayRecorderTest, RecordOfAFrameIsLengthHeaderLittleEndianLengthAndInfo) {
  ASSERT_EQ(replay.SetReplayMode(0, "Quelwick.Rpl"), 0);
  ASSERT_EQ(replay.SetReplayMode(1, ""), 0);
  const std::string header = "fm A to B ctl UI pid F0";
  ASSERT_EQ(header.size(), 23u);
  EXPECT_EQ(replay.AppendRecord(ShortText(header), Bytes("xyz")), 0);
  replay.Close();

  const std::string file = dir.Read("Quelwick.Rpl");
  ASSERT_EQ(file.size(), 31u);
  EXPECT_EQ(file, std::string("\x17") + header + std::string("\x03\x00\x00\x00", 4) + "xyz");
}

TEST_F(ReplayRecorderTest, LongInformationLengthIsLittleEndianAndCp850HeaderIsKept) {
  replay.SetReplayMode(2, "r.rpl");
  const std::string header(ShortText(Cp("fm ÄÖÜ to B ctl I00"_cp)).View());
  const std::string info(300, 'q');
  replay.AppendRecord(ShortText(header), Bytes(info));
  replay.Close();
  EXPECT_EQ(dir.Read("r.rpl"), RecordBytes(header, info));
  EXPECT_EQ(dir.Read("r.rpl").substr(1 + header.size(), 4), std::string("\x2C\x01\x00\x00", 4));
}

TEST_F(ReplayRecorderTest, KeyPSequenceOpensSwitchesClosesAndReopensForAppending) {
  replay.SetReplayMode(0, "Quelwick.Rpl");
  EXPECT_EQ(replay.ReplayMode(), 0);
  EXPECT_FALSE(dir.Exists("Quelwick.Rpl"));
  EXPECT_EQ(calls.opens, 0);

  // Off -> PID F0: the file is created (it did not exist) and records F0 frames only.
  ASSERT_EQ(replay.SetReplayMode(1, ""), 0);
  EXPECT_EQ(replay.ReplayMode(), 1);
  EXPECT_EQ(replay.ReplayFileName(), "Quelwick.Rpl");
  EXPECT_TRUE(dir.Exists("Quelwick.Rpl"));
  EXPECT_TRUE(replay.Selects(0xF0));
  EXPECT_FALSE(replay.Selects(0xCC));
  EXPECT_FALSE(replay.Selects(NoPid));
  replay.AppendRecord("h1", Bytes("a"));
  const int opensAfterFirst = calls.opens;

  // PID F0 -> other PIDs: same file, no new open.
  ASSERT_EQ(replay.SetReplayMode(2, ""), 0);
  EXPECT_EQ(calls.opens, opensAfterFirst);
  EXPECT_FALSE(replay.Selects(0xF0));
  EXPECT_TRUE(replay.Selects(0xCC));
  EXPECT_TRUE(replay.Selects(NoPid));
  replay.AppendRecord("h2", Bytes("bb"));

  // Other PIDs -> off: closed; an append now writes nothing.
  ASSERT_EQ(replay.SetReplayMode(0, ""), 0);
  EXPECT_FALSE(replay.Selects(0xF0));
  EXPECT_FALSE(replay.Selects(0xCC));
  EXPECT_EQ(replay.AppendRecord("lost", Bytes("x")), 0);
  EXPECT_EQ(dir.Read("Quelwick.Rpl"), RecordBytes("h1", "a") + RecordBytes("h2", "bb"));

  // On again: appended to what is there.
  ASSERT_EQ(replay.SetReplayMode(1, ""), 0);
  replay.AppendRecord("h3", Bytes(""));
  replay.Close();
  EXPECT_EQ(dir.Read("Quelwick.Rpl"), RecordBytes("h1", "a") + RecordBytes("h2", "bb") + RecordBytes("h3", ""));
  EXPECT_FALSE(exit.Requested());
  EXPECT_EQ(console.MonitorText(), "");
}

TEST_F(ReplayRecorderTest, SameModeAgainOnlyTakesTheName) {
  replay.SetReplayMode(1, "first.rpl");
  replay.SetReplayMode(1, "second.rpl");
  EXPECT_EQ(replay.ReplayFileName(), "second.rpl");
  replay.AppendRecord("h", Bytes("x"));
  replay.Close();
  EXPECT_EQ(dir.Read("first.rpl"), RecordBytes("h", "x"));
  EXPECT_FALSE(dir.Exists("second.rpl"));
}

TEST_F(ReplayRecorderTest, WithoutANameTheFileIsDefaultRpl) {
  ASSERT_EQ(replay.SetReplayMode(1, ""), 0);
  replay.Close();
  EXPECT_TRUE(dir.Exists("default.rpl"));
  EXPECT_EQ(replay.ReplayMode(), 0);
}

TEST_F(ReplayRecorderTest, AFileThatCannotBeOpenedForAppendingIsReplaced) {
  dir.Write("Quelwick.Rpl", "old contents");
  calls.appendOpenError = EACCES;
  replay.SetReplayMode(0, "Quelwick.Rpl");
  ASSERT_EQ(replay.SetReplayMode(1, ""), 0);
  replay.AppendRecord("h", Bytes("x"));
  replay.Close();
  EXPECT_EQ(dir.Read("Quelwick.Rpl"), RecordBytes("h", "x"));
}

TEST_F(ReplayRecorderTest, CannotOpenWritesTheMessageAndAsksForExitCode4) {
  replay.SetReplayMode(0, "NODIR\\x.rpl");
  EXPECT_EQ(replay.SetReplayMode(1, ""), 4);
  EXPECT_TRUE(exit.Requested());
  EXPECT_EQ(exit.Code(), 4);
  EXPECT_EQ(replay.ReplayMode(), 0);
  // A line end, the name and the code (3, path not found) right-aligned in 5 places.
  EXPECT_EQ(console.MonitorText(), "\r\nCan't write NODIR\\x.rpl    3\r\n");
}

TEST_F(ReplayRecorderTest, CannotOpenReportsTheCodeOfTheSystem) {
  calls.openError = EACCES;
  EXPECT_EQ(replay.SetReplayMode(2, "Q.rpl"), 4);
  EXPECT_EQ(console.MonitorText(), "\r\nCan't write Q.rpl    5\r\n");
  EXPECT_EQ(exit.Code(), 4);
}

struct WriteFault {
  const char* name;
  int writeError;
  bool writeZero;
  int exitCode;
};

class ReplayWriteFaultTest : public ReplayRecorderTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(ReplayWriteFaultTest, AFailedWriteAsksForTheSystemCode) {
  ASSERT_EQ(replay.SetReplayMode(1, "Q.rpl"), 0);
  calls.writeError = GetParam().writeError;
  calls.writeZero = GetParam().writeZero;
  EXPECT_EQ(replay.AppendRecord("h", Bytes("x")), GetParam().exitCode);
  EXPECT_TRUE(exit.Requested());
  EXPECT_EQ(exit.Code(), GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReplayWriteFaultTest,
                         ::testing::Values(WriteFault{"DiskFull", ENOSPC, false, 112},
                                           WriteFault{"ShortWrite", 0, true, 101},
                                           WriteFault{"BrokenDevice", EIO, false, 31}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ReplayRecorderTest, ACloseErrorOnKeyPAsksForItsCodeButTheEndHookIgnoresIt) {
  ASSERT_EQ(replay.SetReplayMode(1, "Q.rpl"), 0);
  calls.closeError = ENOSPC;
  EXPECT_EQ(replay.SetReplayMode(0, ""), 112);
  EXPECT_EQ(exit.Code(), 112);
  EXPECT_EQ(replay.ReplayMode(), 0);

  ExitRequest quiet;
  ReplayRecorder other(console.Out(), quiet, calls);
  ASSERT_EQ(other.SetReplayMode(2, "R.rpl"), 0);
  other.Close();
  EXPECT_FALSE(quiet.Requested());
  EXPECT_EQ(other.ReplayMode(), 0);
}

TEST_F(ReplayRecorderTest, ReaderReadsBackWhatTheRecorderWrote) {
  replay.SetReplayMode(2, "Q.rpl");
  const std::string big(500, '\x01');
  replay.AppendRecord("fm A to B ctl UI pid CC", Bytes(big));
  replay.AppendRecord("fm A to B ctl RR1", Bytes(""));
  replay.Close();

  ReplayReader reader;
  ASSERT_EQ(reader.Open("Q.rpl"), 0);
  ReplayReader::Record record;
  ASSERT_EQ(reader.Next(record), ReplayReader::Result::Record);
  EXPECT_EQ(record.header, "fm A to B ctl UI pid CC");
  EXPECT_EQ(std::string(record.Info().Chars()), big);
  ASSERT_EQ(reader.Next(record), ReplayReader::Result::Record);
  EXPECT_EQ(record.header, "fm A to B ctl RR1");
  EXPECT_EQ(record.length, 0);
  EXPECT_EQ(reader.Next(record), ReplayReader::Result::End);
  EXPECT_FALSE(reader.Truncated());
}

TEST(ReplayReaderTest, ACutOffLastRecordEndsTheFileQuietly) {
  ScratchWorkDir dir;
  const std::string whole = RecordBytes("fm A to B ctl UI pid F0", "hello");
  // Cut inside the header, inside the length and inside the information bytes.
  for (std::size_t cut : {std::size_t{5}, std::size_t{26}, whole.size() - 1}) {
    dir.Write("cut.rpl", whole + whole.substr(0, cut));
    ReplayReader reader;
    ASSERT_EQ(reader.Open("cut.rpl"), 0);
    ReplayReader::Record record;
    ASSERT_EQ(reader.Next(record), ReplayReader::Result::Record) << cut;
    EXPECT_EQ(std::string(record.Info().Chars()), "hello");
    EXPECT_EQ(reader.Next(record), ReplayReader::Result::End) << cut;
    EXPECT_TRUE(reader.Truncated()) << cut;
    EXPECT_EQ(reader.Next(record), ReplayReader::Result::End) << cut;
  }
}

TEST(ReplayReaderTest, AnImpossibleLengthStopsAsCorrupt) {
  ScratchWorkDir dir;
  dir.Write("bad.rpl", RecordBytes("h", "x") + std::string("\x01h\xF5\x01\x00\x00", 6) + std::string(501, 'z'));
  ReplayReader reader;
  ASSERT_EQ(reader.Open("bad.rpl"), 0);
  ReplayReader::Record record;
  EXPECT_EQ(reader.Next(record), ReplayReader::Result::Record);
  EXPECT_EQ(reader.Next(record), ReplayReader::Result::Corrupt);
}

TEST(ReplayReaderTest, RecordsAcrossTheReadBufferAreWhole) {
  ScratchWorkDir dir;
  std::string file;
  for (int i = 0; i < 100; ++i)
    file += RecordBytes("fm A to B ctl UI pid F0 - " + std::to_string(i), std::string(400, 'a' + i % 26));
  dir.Write("many.rpl", file);
  ReplayReader reader;
  ASSERT_EQ(reader.Open("many.rpl"), 0);
  ReplayReader::Record record;
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(reader.Next(record), ReplayReader::Result::Record) << i;
    EXPECT_EQ(record.header, ShortText("fm A to B ctl UI pid F0 - " + std::to_string(i)));
    EXPECT_EQ(std::string(record.Info().Chars()), std::string(400, 'a' + i % 26));
  }
  EXPECT_EQ(reader.Next(record), ReplayReader::Result::End);
}

TEST(ReplayReaderTest, AMissingFileGivesItsCode) {
  ScratchWorkDir dir;
  ReplayReader reader;
  EXPECT_EQ(reader.Open("none.rpl"), 2);
}

}  // namespace
}  // namespace qw
