#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "checksum/Crc16.h"
#include "decode/BroadcastFrame.h"
#include "decode/DecodeFixture.h"
#include "decode/Dispatch.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

Bytes Item(std::uint16_t number, std::string_view data) {
  Bytes item;
  item.reserve(3 + data.size());
  item.push_back(static_cast<std::uint8_t>(number & 0xFF));
  item.push_back(static_cast<std::uint8_t>(number >> 8));
  item.push_back(static_cast<std::uint8_t>(data.size()));
  item.insert(item.end(), data.begin(), data.end());
  return item;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A broadcast frame with its check bytes (high byte first) unless `crcOk` is false.
Bytes Frame(std::uint8_t flags, std::uint32_t fileId, std::uint8_t type, std::uint32_t offset, const Bytes& data,
            bool crcOk = true) {
  Bytes frame = {flags,
                 static_cast<std::uint8_t>(fileId),
                 static_cast<std::uint8_t>(fileId >> 8),
                 static_cast<std::uint8_t>(fileId >> 16),
                 static_cast<std::uint8_t>(fileId >> 24),
                 type,
                 static_cast<std::uint8_t>(offset),
                 static_cast<std::uint8_t>(offset >> 8),
                 static_cast<std::uint8_t>(offset >> 16)};
  frame.insert(frame.end(), data.begin(), data.end());
  std::uint16_t crc = Crc16(0, frame.data(), static_cast<std::uint16_t>(frame.size()));
  if (!crcOk) crc ^= 0x0101;
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  return frame;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string S(std::string_view text) { return std::string(text); }

const Bytes kHeader = Cat({{0xAA, 0x55},
                           Item(0x01, "\xCD\xAB\x00\x00"),
                           Item(0x04, "\x2C\x01\x00\x00"),
                           Item(0x0B, "\x40\x00"),
                           Item(0x14, "ALL @WW"),
                           Item(0x10, "DL1QW"),
                           Item(0x21, "1234DB0QWK"),
                           Item(0x22, "Kepler\r"),
                           {0, 0, 0}});

class BroadcastFrameTest : public DecodeTest {
 protected:
  static constexpr std::uint8_t kBcColour = 0x1D;
  BroadcastFrameTest() { settings.Farbe_Header_BC = kBcColour; }

  // Shows the frame as the pipeline does (it ends the line after the decoder).
  Lines Show(const Bytes& frame, std::uint8_t pid = 0xBB) {
    console.ClearCapture();
    DispatchInfo(ctx, pid, ByteView(frame.data(), frame.size()));
    console.Out().LineEnd();
    return console.MonitorLines();
  }
  std::uint8_t ColourOf(std::string_view piece) const {
    const int row = console.FindRow(piece);
    if (row == 0) return 0;
    return console.CellAttr(row, static_cast<int>(console.RowText(row).find(piece)) + 1);
  }
};

const std::string kSummary = S("░░DateiInfo░░ ID:0000ABCD Länge:64/300  ALL @ WW  DL1QW  $1234DB0QWK■J"_cp);

TEST_F(BroadcastFrameTest, LastFrameAtOffsetZeroShowsLastAndTheFileSummary) {
  EXPECT_EQ(Show(Frame(0x20 | 0x04, 0xABCD, 0, 0, kHeader)),
            (Lines{S("░░BC░░░Ver.1 Typ:0 ID:0000ABCD offset:0 Len:"_cp) + std::to_string(kHeader.size()) + "  LAST",
                   kSummary, "  \"Kepler \""}));
  EXPECT_EQ(ColourOf("DateiInfo"), kBcColour);
  EXPECT_EQ(ColourOf("Ver.1"), kBcColour);
}

TEST_F(BroadcastFrameTest, FrameFieldsVersionTypeIdAndTwentyFourBitOffset) {
  EXPECT_EQ(Show(Frame(0x0C, 0x89ABCDEF, 17, 0x123456, Text("data"))),
            (Lines{S("░░BC░░░Ver.3 Typ:17 ID:89ABCDEF offset:1193046 Len:4"_cp), "data"}));
}

TEST_F(BroadcastFrameTest, DamagedFrameShowsTheStoredAndComputedCheckOnASecondLine) {
  Bytes frame = Frame(0, 0x0102, 0, 100, Text("abc"));
  const std::uint16_t good = static_cast<std::uint16_t>(frame[frame.size() - 2] << 8 | frame.back());
  frame.back() ^= 0xFF;
  const std::uint16_t computed = Crc16(0, frame.data(), static_cast<std::uint16_t>(frame.size()));
  ASSERT_NE(computed, 0);
  char expected[64];
  std::snprintf(expected, sizeof expected, " FEHLER FRAME CRC %02X%02X %04X", good >> 8, (good & 0xFF) ^ 0xFF,
                computed);
  EXPECT_EQ(Show(frame), (Lines{S("░░BC░░░Ver.0 Typ:0 ID:00000102 offset:100 Len:3"_cp), expected, "abc"}));
  EXPECT_EQ(ColourOf("FEHLER"), kBcColour);
}

TEST_F(BroadcastFrameTest, DataBodyIsTextInItsOwnColourAndOnlyWithShowBCBody) {
  const Bytes frame = Frame(0, 7, 0, 50, Text("Zeile 1\rZeile 2"));
  EXPECT_EQ(Show(frame), (Lines{S("░░BC░░░Ver.0 Typ:0 ID:00000007 offset:50 Len:15"_cp), S("Zeile 1■"_cp), "Zeile 2"}));
  EXPECT_EQ(ColourOf("Zeile 2"), kOtherColour);

  settings.ShowBCBody = false;
  EXPECT_EQ(Show(frame), (Lines{S("░░BC░░░Ver.0 Typ:0 ID:00000007 offset:50 Len:15"_cp)}));
  // The summary of a first piece is shown all the same.
  EXPECT_EQ(Show(Frame(0, 0xABCD, 0, 0, kHeader)).at(1), kSummary);
}

TEST_F(BroadcastFrameTest, DataBodyShowsAtMost255Bytes) {
  const Lines lines = Show(Frame(0, 7, 0, 50, Bytes(300, 'x')));
  std::string body;
  for (std::size_t i = 1; i < lines.size(); ++i) body += lines[i];
  EXPECT_EQ(body, std::string(255, 'x'));
}

TEST_F(BroadcastFrameTest, HeaderContinuingInTheNextFrameEndsWithFortsetzungFolgt) {
  const Bytes firstPart(kHeader.begin(), kHeader.begin() + 45);  // into the BID item
  const Lines lines = Show(Frame(0, 0xABCD, 0, 0, firstPart));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], S("░░DateiInfo░░ ID:0000ABCD Länge:64/300  ALL @ WW  DL1QW  $■J"_cp));
  EXPECT_EQ(lines[2], S("  \"\"■J"_cp));
  EXPECT_EQ(lines[3], "[Fortsetzung folgt]");
}

TEST_F(BroadcastFrameTest, UnrecognisedHeaderGivesEmptySummaryWithFortsetzungFolgt) {
  EXPECT_EQ(S(FormatFileInfo(ByteView(std::string_view("no header here"))).View()),
            S("░░DateiInfo░░ ID:00000000 Länge:0/0   @     $\r\n  \"\"\r\n[Fortsetzung folgt]"_cp));
}

// A directory broadcast (PID 0xBD) as the 1991 directory broadcast draft lays it out:
// flags, file ID, offset within the file header, t_old, t_new (4 bytes each,
// little-endian), the piece of the header, the check bytes.
Bytes Le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes DirectoryFrame(std::uint8_t flags, std::uint32_t fileId, std::uint32_t offset, const Bytes& piece,
                     bool crcOk = true) {
  // 10 Jan 2019 15:25:50 and 17:44:32 UTC.
  Bytes frame = Cat({{flags}, Le32(fileId), Le32(offset), Le32(1547133950), Le32(1547142272), piece});
  std::uint16_t crc = Crc16(0, frame.data(), static_cast<std::uint16_t>(frame.size()));
  if (!crcOk) crc ^= 0x0101;
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  return frame;
}

const std::string kTimes = " t_old:10.01.2019 15:25:50 t_new:10.01.2019 17:44:32";

TEST_F(BroadcastFrameTest, DirectoryBroadcastAtOffsetZeroShowsItsFieldsTimesAndTheHeaderSummary) {
  EXPECT_EQ(
      Show(DirectoryFrame(0x60, 0xABCD, 0, kHeader), 0xBD),
      (Lines{S("░░BC-Dir░Ver.0 ID:0000ABCD offset:0 Len:"_cp) + std::to_string(kHeader.size()) + "  LAST  NEUESTE",
             kTimes, kSummary, "  \"Kepler \""}));
  EXPECT_EQ(ColourOf("t_old"), kBcColour);
  EXPECT_EQ(ColourOf("DateiInfo"), kBcColour);

  // A header continuing in the next directory frame.
  const Bytes firstPart(kHeader.begin(), kHeader.begin() + 45);
  const Lines lines = Show(DirectoryFrame(0x04, 0xABCD, 0, firstPart), 0xBD);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], S("░░BC-Dir░Ver.1 ID:0000ABCD offset:0 Len:45"_cp));
  EXPECT_EQ(lines[4], "[Fortsetzung folgt]");
}

TEST_F(BroadcastFrameTest, DirectoryBroadcastLaterPieceHasAFourByteOffsetAndIsNoFileSummary) {
  // The last three bytes of a header at offset 236: read as a file broadcast this gave
  // "Typ:236 ... offset:0 Len:11  LAST" and an empty file summary.
  const Bytes frame = DirectoryFrame(0x20, 0x161A, 236, Text("end"));
  EXPECT_EQ(Show(frame, 0xBD), (Lines{S("░░BC-Dir░Ver.0 ID:0000161A offset:236 Len:3  LAST"_cp), kTimes, "end"}));
  settings.ShowBCBody = false;
  EXPECT_EQ(Show(frame, 0xBD), (Lines{S("░░BC-Dir░Ver.0 ID:0000161A offset:236 Len:3  LAST"_cp), kTimes}));
  EXPECT_EQ(Show(DirectoryFrame(0, 1, 0x89ABCDEF, {}), 0xBD).at(0),
            S("░░BC-Dir░Ver.0 ID:00000001 offset:2309737967 Len:0"_cp));
}

TEST_F(BroadcastFrameTest, DirectoryBroadcastShowsTheFileNameAndTimesItsHeaderHolds) {
  // A satellite's directory entry: the name padded to eight characters, created and
  // uploaded (10 Jan 2019 15:25:50 UTC), none of the message items.
  using std::string_view_literals::operator""sv;
  const Bytes header = Cat({{0xAA, 0x55},
                            Item(0x01, "\xD3\x14\x00\x00"sv),
                            Item(0x02, "WOD14D3 "sv),
                            Item(0x03, "bin"sv),
                            Item(0x04, "\x5C\x0A\x00\x00"sv),
                            Item(0x05, "\xFE\x63\x37\x5C"sv),
                            Item(0x0B, "\x50\x00"sv),
                            Item(0x12, "\xFE\x63\x37\x5C"sv),
                            {0, 0, 0}});
  const Lines lines = Show(DirectoryFrame(0x20, 0x14D3, 0, header), 0xBD);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], S("░░DateiInfo░░ ID:000014D3 Länge:80/2652   @     $■J"_cp));
  EXPECT_EQ(lines[3], "  \"\"");
  EXPECT_EQ(lines[4], "  Datei:WOD14D3.bin  erstellt:10.01.2019 15:25:50  hochgeladen:10.01.2019 15:25:50");
  EXPECT_EQ(ColourOf("Datei:"), kBcColour);

  // A later piece of binary items is dumped, not shown as text ("@@@").
  const Lines later = Show(DirectoryFrame(0x20, 0x14D3, 80, Bytes{0, 0, 0}), 0xBD);
  ASSERT_GE(later.size(), 3u);
  EXPECT_EQ(later[2], "00 00 00   ...");
  EXPECT_EQ(ColourOf("00 00 00"), kDumpColour);
}

TEST_F(BroadcastFrameTest, DirectoryBroadcastWithABadCheckSaysSoBelowTheTimes) {
  const Lines lines = Show(DirectoryFrame(0x20, 0x161A, 236, Text("end"), false), 0xBD);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], kTimes);
  EXPECT_EQ(lines[2].substr(0, 18), " FEHLER FRAME CRC ");
  EXPECT_EQ(lines[3], "end");
}

TEST_F(BroadcastFrameTest, DirectoryBroadcastShorterThanNineteenBytesShowsTheLabelAndADump) {
  EXPECT_EQ(Show(Bytes{}, 0xBD), (Lines{S("░░BC-Dir░ (Kopf ist nicht komplett)"_cp)}));
  const Bytes frame = DirectoryFrame(0x20, 0xABCD, 0, {});
  const Lines lines = Show(Bytes(frame.begin(), frame.end() - 1), 0xBD);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], S("░░BC-Dir░ (Kopf ist nicht komplett)"_cp));
  EXPECT_EQ(lines[1].substr(0, 8), "20 CD AB");
}

TEST_F(BroadcastFrameTest, FramesShorterThanElevenBytesShowTheLabelAndWhatThereIs) {
  EXPECT_EQ(Show(Bytes{}), (Lines{S("░░BC░░░ (Kopf ist nicht komplett)"_cp)}));
  const Lines lines = Show(Bytes{0x20, 0xCD, 0xAB, 0, 0, 0, 0, 0, 0, 0x41});
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], S("░░BC░░░ (Kopf ist nicht komplett)"_cp));
  EXPECT_EQ(lines[1].substr(0, 31), "20 CD AB 00 00 00 00 00   00 41");
}

TEST_F(BroadcastFrameTest, ElevenByteFrameHasAnEmptyBody) {
  EXPECT_EQ(Show(Frame(0, 1, 0, 5, {})), (Lines{S("░░BC░░░Ver.0 Typ:0 ID:00000001 offset:5 Len:0"_cp), ""}));
}

}  // namespace
}  // namespace qw
