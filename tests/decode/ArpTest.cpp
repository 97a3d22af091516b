#include "decode/Arp.h"

#include <gtest/gtest.h>

#include <string>

#include "IpTestBench.h"
#include "decode/Dispatch.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using ArpTest = IpDecodeTest;

// A callsign as AX.25 carries it: six characters shifted left by one, then the SSID byte.
Bytes Ax25Address(std::string_view call, std::uint8_t ssid) {
  Bytes address;
  for (std::size_t i = 0; i < 6; ++i)
    address.push_back(static_cast<std::uint8_t>((i < call.size() ? call[i] : ' ') << 1));
  address.push_back(static_cast<std::uint8_t>(0x60 | ssid << 1));
  return address;
}

Bytes Arp(std::uint16_t hardware, std::uint16_t opcode, const Bytes& senderHw, const Bytes& targetHw) {
  Bytes packet = {0, 0, 0x08, 0x00, 7, 4, 0, 0};
  PutBe16(packet, 0, hardware);
  PutBe16(packet, 6, opcode);
  return Join({packet, senderHw, {44, 1, 2, 3}, targetHw, {44, 4, 5, 6}});
}

TEST_F(ArpTest, RequestAndReplyOfAx25StationsAreThreeLines) {
  const Bytes request = Arp(3, 1, Ax25Address("DB0AA", 1), Bytes(7, 0));
  ASSERT_EQ(request.size(), 30u);
  EXPECT_EQ(
      FormatArp(ViewOf(request)).View(),
      S("░ARP░  HW: AX25 Prot:2048  Opcode:request\r\n [44.1.2.3], DB0AA \r\n [44.4.5.6], "_cp) + std::string(6, '\0'));

  const Bytes reply = Arp(3, 2, Ax25Address("DL1XYZ", 15), Ax25Address("DB0AA", 1));
  EXPECT_EQ(FormatArp(ViewOf(reply)).View(),
            S("░ARP░  HW: AX25 Prot:2048  Opcode:reply\r\n [44.1.2.3], DL1XYZ\r\n [44.4.5.6], DB0AA "_cp));
}

TEST_F(ArpTest, FirstLineOnlyForOtherHardware) {
  struct Case {
    std::uint16_t hardware;
    std::uint16_t opcode;
    std::string text;
  };
  const Case cases[] = {
      {1, 1, S("░ARP░  HW:1 Prot:2048  Opcode:request"_cp)},
      {6, 2, S("░ARP░  HW:6 Prot:2048  Opcode:reply"_cp)},
      // The opcode's low byte decides; other opcodes are written whole.
      {1, 0x0101, S("░ARP░  HW:1 Prot:2048  Opcode:request"_cp)},
      {1, 0x0103, S("░ARP░  HW:1 Prot:2048  Opcode:259"_cp)},
  };
  for (const Case& c : cases) {
    const Bytes packet = Arp(c.hardware, c.opcode, Bytes(7, 'A'), Bytes(7, 'B'));
    EXPECT_EQ(FormatArp(ViewOf(packet)).View(), c.text) << c.opcode;
  }
}

TEST_F(ArpTest, ShortPacketsSayWhatIsMissing) {
  const Bytes request = Arp(3, 1, Ax25Address("DB0AA", 1), Bytes(7, 0));
  EXPECT_EQ(FormatArp(ViewOf(Cut(request, 7))).View(), S("░ARP░ (Kopf ist nicht komplett)"_cp));
  EXPECT_EQ(FormatArp(ByteView()).View(), S("░ARP░ (Kopf ist nicht komplett)"_cp));
  EXPECT_EQ(FormatArp(ViewOf(Cut(request, 29))).View(), S("░ARP░  HW: AX25 Prot:2048  Opcode:request (Rest fehlt)"_cp));
  // Other hardware reads nothing behind the opcode.
  EXPECT_EQ(FormatArp(ViewOf(Cut(Arp(1, 2, {}, {}), 8))).View(), S("░ARP░  HW:1 Prot:2048  Opcode:reply"_cp));
}

TEST_F(ArpTest, DispatcherWritesTheTextInTheArpColour) {
  DispatchInfo(ctx, 0xCD, ViewOf(Arp(3, 2, Ax25Address("DL1XYZ", 15), Ax25Address("DB0AA", 1))));
  EXPECT_EQ(console.RowText(1), S("░ARP░  HW: AX25 Prot:2048  Opcode:reply"_cp));
  EXPECT_EQ(console.RowText(2), " [44.1.2.3], DL1XYZ");
  EXPECT_EQ(console.RowText(3), " [44.4.5.6], DB0AA");
  EXPECT_EQ(console.CellAttr(1, 1), kArpColour);
  EXPECT_EQ(console.CellAttr(3, 18), kArpColour);
}

}  // namespace
}  // namespace qw
