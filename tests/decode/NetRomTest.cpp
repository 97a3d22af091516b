#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/DecodeContext.h"
#include "decode/Dispatch.h"
#include "decode/FrameRecord.h"
#include "decode/NetRom.h"
#include "decode/NetRomAddress.h"
#include "decode/Nodes.h"
#include "platform/Cp850.h"
#include "settings/Settings.h"
#include "testsupport/MemoryConsole.h"

namespace qw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 7-byte AX.25 address field as NET/ROM carries it.
Bytes Address(std::string_view call, std::uint8_t ssid = 0) {
  Bytes field;
  for (std::size_t i = 0; i < 6; ++i)
    field.push_back(static_cast<std::uint8_t>((i < call.size() ? call[i] : ' ') << 1));
  field.push_back(static_cast<std::uint8_t>(0x60 | ssid << 1));
  return field;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Network and transport header: origin DB0AAA, destination `destination`, ttl 7,
// circuit index 3, circuit ID 4, TX 1, RX 2, then the opcode byte.
Bytes Packet(std::uint8_t opcode, const Bytes& destination = Address("DB0BBB", 1)) {
  return Cat({Address("DB0AAA"), destination, {7, 3, 4, 1, 2, opcode}});
}

Bytes Cut(Bytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

std::string S(std::string_view text) { return std::string(text); }

class NetRomTest : public ::testing::Test {
 protected:
  NetRomTest() {
    settings.Farbe_Header_NetROM = 0x1E;
    settings.Farbe_Other_textdata = 0x0F;
    settings.Farbe_Text_Ctrlchar = 0x02;
    settings.Farbe_Header_AXSegm = 0x3A;
    settings.Farbe_Dump_Hex = 0x05;
    console.Out().SetTextAttr(0x07);
  }
  // Shows the packet on a fresh capture and returns every byte the monitor received.
  std::string Show(const Bytes& bytes) {
    console.ClearCapture();
    ShowNetRom(ctx, ByteView(bytes.data(), bytes.size()));
    return console.MonitorText();
  }
  // The colour of the screen cell showing the first byte of `piece`; 0 when not shown.
  std::uint8_t ColourOf(std::string_view piece) const {
    const int row = console.FindRow(piece);
    if (row == 0) return 0;
    return console.CellAttr(row, static_cast<int>(console.RowText(row).find(piece)) + 1);
  }

  MemoryConsole console{50};
  Settings settings;
  DecodeContext ctx{console.Out(), settings};
};

const std::string kHead = S("░░Net/ROM░DB0AAA » DB0BBB-1 <"_cp);

TEST(AddressCallsignTest, ShiftsBackAndAppendsTheSsid) {
  struct Case {
    Bytes field;
    std::string expected;
  };
  const Case cases[] = {
      {Address("DB0ABC"), "DB0ABC"},
      {Address("DB0ABC", 15), "DB0ABC-15"},
      {Address("L3RTT"), "L3RTT "},  // SSID 0 keeps the padding
      {Address("L3RTT", 1), "L3RTT-1"},
      {Address("A", 3), "A-3"},
      {{0x88, 0x84, 0x60, 0x86, 0x88, 0x8D, 0xE3},
       "DB0CDF-1"},                 // low bits of the characters, C and extension bits ignored
      {{0x88, 0x84, 0x60}, "DB0"},  // cut short: no SSID
      {{}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddressCallsign(ByteView(c.field.data(), c.field.size())).View(), c.expected) << c.expected;
}

TEST_F(NetRomTest, HeaderLinesOfEachOpcode) {
  struct Case {
    const char* name;
    Bytes packet;
    std::string expected;
  };
  const Case cases[] = {
      {"information", Packet(0x05), kHead + "Info>   ttl:7 Ind:3 ID:4 R:2 S:1"},
      {"information acknowledge", Packet(0x06), kHead + "InfAck>   ttl:7 Ind:3 ID:4 R:2"},
      {"disconnect request", Packet(0x03), kHead + "DisReq>   ttl:7 Ind:3 ID:4"},
      {"disconnect acknowledge", Packet(0x04), kHead + "DisAck>   ttl:7 Ind:3 ID:4"},
      {"connect acknowledge", Cat({Packet(0x02), {5}}),
       kHead + S("ConAck>   ttl:7 L4-Größe:5  Deine Ind:3 ID:4 Meine Ind:1 ID:2"_cp)},
      {"connect request", Cat({Packet(0x01), {4}, Address("DL1XYZ", 2), Address("DB0CCC")}),
       kHead + S("ConReq>   ttl:7\r\n DB0CCC»DL1XYZ-2 L4-Größe:4  Ind:3 ID:4"_cp)},
      {"choke and NAK", Packet(0xC5), kHead + "Info>  [Choke] [NAK]  ttl:7 Ind:3 ID:4 R:2 S:1"},
      {"more follows", Packet(0x25), kHead + "Info>  [More]  ttl:7 Ind:3 ID:4 R:2 S:1"},
      {"all flags", Packet(0xE6), kHead + "InfAck>  [Choke] [NAK] [More]  ttl:7 Ind:3 ID:4 R:2"},
      {"unknown opcode keeps its flags in the number", Packet(0x87), kHead + S("¿ OPCode: 135>  [Choke]  ttl:7"_cp)},
      {"unknown opcode", Packet(0x0F), kHead + S("¿ OPCode: 15>   ttl:7"_cp)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(c.packet), c.expected) << c.name;
    EXPECT_EQ(ColourOf("░░Net/ROM"_cp), settings.Farbe_Header_NetROM) << c.name;
  }
}

TEST_F(NetRomTest, TruncatedConnectMarksTheMissingFields) {
  const Bytes full = Cat({Packet(0x01), {4}, Address("DL1XYZ", 2), Address("DB0CCC")});
  struct Case {
    std::size_t length;
    std::string expected;
  };
  const Case cases[] = {
      {34, kHead + S("ConReq>   ttl:7\r\n <fehlt>»DL1XYZ-2 L4-Größe:4  Ind:3 ID:4"_cp)},
      {24, kHead + S("ConReq>   ttl:7\r\n <fehlt>»<fehlt> L4-Größe:4  Ind:3 ID:4"_cp)},
      {20, kHead + S("ConReq>   ttl:7\r\n <fehlt>»<fehlt> L4-Größe:<fehlt>  Ind:3 ID:4"_cp)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(Cut(full, c.length)), c.expected) << c.length;
  }
  EXPECT_EQ(Show(Packet(0x02)), kHead + S("ConAck>   ttl:7 L4-Größe:<fehlt>  Deine Ind:3 ID:4 Meine Ind:1 ID:2"_cp));
}

TEST_F(NetRomTest, ShorterThanTheHeaderShowsNothing) {
  for (std::size_t length : {0, 1, 14, 19}) {
    EXPECT_EQ(Show(Cut(Packet(0x05), length)), "") << length;
  }
}

TEST_F(NetRomTest, InformationPayloadIsTextWithLineBreaks) {
  EXPECT_EQ(Show(Cat({Packet(0x05), Text("ab\rcd")})),
            kHead + "Info>   ttl:7 Ind:3 ID:4 R:2 S:1\r\nab" + S("\xFE") + "\r\ncd");
  EXPECT_EQ(ColourOf("ab"), settings.Farbe_Other_textdata);
  EXPECT_EQ(ColourOf("\xFE"), settings.Farbe_Text_Ctrlchar);
}

TEST_F(NetRomTest, ConnectFieldsAreNotRepeatedAsText) {
  EXPECT_EQ(Show(Cat({Packet(0x01), {4}, Address("DL1XYZ", 2), Address("DB0CCC")})),
            kHead + S("ConReq>   ttl:7\r\n DB0CCC»DL1XYZ-2 L4-Größe:4  Ind:3 ID:4"_cp));
}

// Bytes some nodes append behind the transport header are a dump, not text: the
// timeout a BPQ connect request carries, a byte behind the window of a connect
// acknowledge, a byte behind an information acknowledge or a disconnect.
TEST_F(NetRomTest, BytesAppendedBehindTheTransportHeaderAreDumped) {
  struct Case {
    const char* name;
    Bytes packet;
    std::string header;
    std::string dump;
    std::string named = "";  // what the dumped bytes are, where that is known
  };
  const Case cases[] = {
      {"BPQ connect request with its timeout",
       Cat({Packet(0x01), {4}, Address("DL1XYZ", 2), Address("DB0CCC"), {0xB4, 0x00}}),
       kHead + S("ConReq>   ttl:7\r\n DB0CCC»DL1XYZ-2 L4-Größe:4  Ind:3 ID:4"_cp), "B4 00   \xB4.",
       " BPQ-Timeout:180 s"},
      {"connect request with three bytes more: no BPQ timeout",
       Cat({Packet(0x01), {4}, Address("DL1XYZ", 2), Address("DB0CCC"), {0xB4, 0x00, 0x01}}),
       kHead + S("ConReq>   ttl:7\r\n DB0CCC»DL1XYZ-2 L4-Größe:4  Ind:3 ID:4"_cp), "B4 00 01   \xB4.."},
      {"connect acknowledge", Cat({Packet(0x02), {5, 0x40}}),
       kHead + S("ConAck>   ttl:7 L4-Größe:5  Deine Ind:3 ID:4 Meine Ind:1 ID:2"_cp), "40   @"},
      {"information acknowledge", Cat({Packet(0x06), {0x47}}), kHead + "InfAck>   ttl:7 Ind:3 ID:4 R:2", "47   G"},
      {"disconnect request", Cat({Packet(0x03), {0x01, 0x02}}), kHead + "DisReq>   ttl:7 Ind:3 ID:4", "01 02   .."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(c.packet), c.header + "\r\n" + c.dump + "\r\n" + c.named) << c.name;
    EXPECT_EQ(ColourOf(c.dump.substr(0, 2)), settings.Farbe_Dump_Hex) << c.name;
  }
}

TEST_F(NetRomTest, RoundTripMeasurementToL3rttWithSsidZero) {
  EXPECT_EQ(Show(Cat({Packet(0x05, Address("L3RTT")), Text("a\rb")})),
            S("░░Net/ROM░DB0AAA » L3RTT  <Info>   ttl:7 Ind:3 ID:4 R:2 S:1\r\n░░LaufzeitMessung░░a"_cp) + "\xFE" + "b");
  EXPECT_EQ(ColourOf("a\xFE"), settings.Farbe_Header_NetROM);

  EXPECT_EQ(Show(Cat({Packet(0x05, Address("L3RTT", 1)), Text("zq")})),
            S("░░Net/ROM░DB0AAA » L3RTT-1 <Info>   ttl:7 Ind:3 ID:4 R:2 S:1\r\nzq"_cp));
  EXPECT_EQ(ColourOf("zq"), settings.Farbe_Other_textdata);
}

TEST_F(NetRomTest, ProtocolExtensionReentersTheDispatcher) {
  // Family 0x08 (AX.25 segment) from byte 21; byte 20 is not shown.
  Bytes packet = Cat({Packet(0x00), {0x99, 0x02}, Text("seg")});
  packet[15] = 0xC8;  // the family is the low six bits
  EXPECT_EQ(Show(packet), kHead + S("extPID>   ttl:7\r\n░░AX25-Segment░░ 2 remaining segments\r\nseg"_cp));
}

TEST_F(NetRomTest, ProtocolExtensionWithNodesFamily) {
  Bytes packet = Cat({Packet(0x00), {0x00, 0xFF}, Text("ALIAS1")});
  packet[15] = 0x10;
  EXPECT_EQ(Show(packet), kHead + S("extPID>   ttl:7\r\n░░NODES░░░ ALIAS1\r\n"_cp));

  EXPECT_EQ(Show(Cut(packet, 24)), kHead + S("extPID>   ttl:7\r\n░░NODES░░░ AL<fehlt>\r\n"_cp));
}

TEST_F(NetRomTest, DispatcherSendsPid0xCfHere) {
  const Bytes packet = Packet(0x04);
  DispatchInfo(ctx, 0xCF, ByteView(packet.data(), packet.size()));
  EXPECT_EQ(console.MonitorText(), kHead + "DisAck>   ttl:7 Ind:3 ID:4");
}

TEST_F(NetRomTest, AnIFramesSignatureByteIsNoNodesBroadcast) {
  // An INP3 routing information frame as a node logged it (IR3EA-2, 645/2, LIN3EA): its
  // 0xFF starts INP3 in an I frame, NODES only in a UI frame; without a record (no
  // frame type known) it is NODES as before.
  const Bytes inp3 = {0xff, 0x92, 0xa4, 0x66, 0x8a, 0x82, 0x40, 0x64, 0x02, 0x02,
                      0x85, 0x08, 0x00, 0x4c, 0x49, 0x4e, 0x33, 0x45, 0x41, 0x00};
  FrameRecord record;
  record.controlKnown = true;
  struct Case {
    std::optional<Ax25FrameType> type;
    bool nodes;
  };
  for (const Case c : {Case{Ax25FrameType::I, false}, Case{Ax25FrameType::UI, true}, Case{std::nullopt, true}}) {
    if (c.type) record.type = *c.type;
    ctx.record = c.type ? &record : nullptr;
    console.ClearCapture();
    DispatchInfo(ctx, 0xCF, ByteView(inp3.data(), inp3.size()));
    const std::string shown = console.MonitorText();
    EXPECT_EQ(shown.starts_with(S("░░NODES░░░ "_cp)), c.nodes) << shown;
    EXPECT_EQ(shown.starts_with(S("░░Net/ROM░"_cp)), !c.nodes) << shown;
  }
  // Fewer than the 20 header bytes of a packet: nothing, as for any other short packet.
  record.type = Ax25FrameType::I;
  ctx.record = &record;
  console.ClearCapture();
  DispatchInfo(ctx, 0xCF, ByteView(inp3.data(), 11));
  EXPECT_EQ(console.MonitorText(), "");
}

Bytes Entry(std::string_view destination, std::uint8_t ssid, std::string_view alias, std::string_view neighbour,
            std::uint8_t neighbourSsid, std::uint8_t quality) {
  return Cat({Address(destination, ssid), Text(alias), Address(neighbour, neighbourSsid), {quality}});
}

TEST_F(NetRomTest, NodesTableTwoEntriesALine) {
  const Bytes broadcast = Cat({{0xFF},
                               Text("HAMBG "),
                               Entry("DB0ABC", 1, "ALPHA ", "DB0XYZ", 0, 255),
                               Entry("DB0AB", 0, "BRAVO ", "DB0NBR", 15, 7),
                               Entry("DL1ABC", 12, "CHARLY", "DB0XY", 0, 100),
                               {0x88, 0x84}});  // a partial entry is ignored
  EXPECT_EQ(Show(broadcast), S("░░NODES░░░ HAMBG \r\n"
                               " ALPHA :DB0ABC-1  v.DB0XYZ    ═> 255 "
                               " BRAVO :DB0AB     v.DB0NBR-15 ═>   7 \r\n"
                               " CHARLY:DL1ABC-12 v.DB0XY     ═> 100 "_cp));
  EXPECT_EQ(ColourOf("░░NODES"_cp), settings.Farbe_Header_NetROM);
  EXPECT_EQ(ColourOf(" CHARLY"), settings.Farbe_Header_NetROM);
}

TEST_F(NetRomTest, NodesCutShort) {
  struct Case {
    Bytes broadcast;
    std::string expected;
  };
  const Case cases[] = {
      {{0xFF}, S("░░NODES░░░ <fehlt>\r\n"_cp)},
      {Cat({{0xFF}, Text("HAM")}), S("░░NODES░░░ HAM<fehlt>\r\n"_cp)},
      {Cat({{0xFF}, Text("HAMBG "), Cut(Entry("DB0ABC", 1, "ALPHA ", "DB0XYZ", 0, 9), 20)}),
       S("░░NODES░░░ HAMBG \r\n"_cp)},
      {Cat({{0xFF},
            Text("HAMBG "),
            Entry("DB0ABC", 1, "ALPHA ", "DB0XYZ", 0, 9),
            Entry("DB0ABD", 0, "BETA  ", "DB0XYZ", 0, 8)}),
       S("░░NODES░░░ HAMBG \r\n ALPHA :DB0ABC-1  v.DB0XYZ    ═>   9  BETA  :DB0ABD    v.DB0XYZ    ═>   8 \r\n"_cp)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(c.broadcast), c.expected);
  }
}

}  // namespace
}  // namespace qw
