#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "ax25/RawFrame.h"

namespace qw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One address field written by hand: callsign shifted left, SSID byte with the
// reserved bits set, `flag` as bit 7 and the extension bit when `last`.
Bytes Addr(std::string_view call, std::uint8_t ssid = 0, bool flag = false, bool last = false) {
  Bytes field;
  for (std::size_t i = 0; i < 6; ++i)
    field.push_back(static_cast<std::uint8_t>((i < call.size() ? call[i] : ' ') << 1));
  field.push_back(static_cast<std::uint8_t>((flag ? 0x80 : 0) | 0x60 | ssid << 1 | (last ? 1 : 0)));
  return field;
}

// The record of a decoded frame: its texts are those the monitor header shows.
FrameRecord RecordOf(const Ax25Frame& frame) {
  FrameRecord record;
  FillFrameRecord(frame, LocalTime{}, 0, record);
  return record;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Destination DB0XYZ-2 and source DL1ABC, C bits for a command or a response.
Bytes Addresses(bool command = true) { return Cat({Addr("DB0XYZ", 2, command), Addr("DL1ABC", 0, !command, true)}); }

ByteView View(const Bytes& bytes) { return ByteView(bytes.data(), bytes.size()); }

Ax25DecodeResult Decode(const Bytes& raw, Ax25Frame& frame, bool modulo128 = false) {
  return DecodeAx25Frame(View(raw), modulo128, frame);
}

TEST(Ax25DecodeTest, AddressField) {
  const Bytes raw = Cat({Addr("DB0XYZ", 2, true),
                         Addr("DL1ABC", 15, false),
                         Addr("DB0AAA", 0, true),
                         Addr("WIDE2", 1, false, true),
                         {0x03, 0xF0},
                         {'h', 'i'}});
  Ax25Frame frame;
  ASSERT_EQ(Decode(raw, frame), Ax25DecodeResult::Ok);
  EXPECT_EQ(frame.destination.Call(), "DB0XYZ");
  EXPECT_EQ(frame.destination.ssid, 2);
  EXPECT_TRUE(frame.destination.flag);
  EXPECT_EQ(frame.source.Call(), "DL1ABC");
  EXPECT_EQ(frame.source.ssid, 15);
  EXPECT_EQ(frame.source.reserved, 3);
  EXPECT_EQ(frame.Role(), Ax25Role::Command);
  ASSERT_EQ(frame.digipeaterCount, 2);
  EXPECT_EQ(frame.digipeaters[0].Call(), "DB0AAA");
  EXPECT_TRUE(frame.digipeaters[0].flag);
  EXPECT_EQ(frame.digipeaters[1].Call(), "WIDE2");
  EXPECT_EQ(frame.digipeaters[1].ssid, 1);
  EXPECT_FALSE(frame.digipeaters[1].flag);
  EXPECT_EQ(frame.type, Ax25FrameType::UI);
  EXPECT_EQ(frame.pid, 0xF0);
  EXPECT_EQ(frame.info.Chars(), "hi");
}

TEST(Ax25DecodeTest, EveryFrameType) {
  struct Case {
    Bytes control;
    bool modulo128;
    bool command;
    Ax25FrameType type;
    std::string text;  // the control text of the header
    std::size_t infoLength;
  };
  const Case cases[] = {
      {{0x42, 0xF0}, false, true, Ax25FrameType::I, "I21^", 3},
      {{0xFE, 0xF0}, false, true, Ax25FrameType::I, "I77+", 3},
      {{0x61}, false, false, Ax25FrameType::RR, "RR3v", 0},
      {{0x71}, false, false, Ax25FrameType::RR, "RR3-", 0},
      {{0xB5}, false, true, Ax25FrameType::RNR, "RNR5+", 0},
      {{0x09}, false, false, Ax25FrameType::REJ, "REJ0v", 0},
      {{0xCD}, false, false, Ax25FrameType::SREJ, "SREJ6v", 0},
      {{0x3F}, false, true, Ax25FrameType::SABM, "SABM+", 0},
      {{0x7F}, false, true, Ax25FrameType::SABME, "SABME+", 0},
      {{0x53}, false, true, Ax25FrameType::DISC, "DISC+", 0},
      {{0x1F}, false, false, Ax25FrameType::DM, "DM-", 0},
      {{0x73}, false, false, Ax25FrameType::UA, "UA-", 0},
      {{0x87}, false, false, Ax25FrameType::FRMR, "FRMRv", 3},
      {{0x03, 0xF0}, false, true, Ax25FrameType::UI, "UI^", 3},
      {{0xAF}, false, true, Ax25FrameType::XID, "XID^", 3},
      {{0xF3}, false, true, Ax25FrameType::TEST, "TEST+", 3},
      {{0x4B}, false, true, Ax25FrameType::UnknownU, "?4B^", 3},
      // Modulo 128: two control bytes for I and S frames, one for U frames.
      {{0xC8, 0x37, 0xCF}, true, true, Ax25FrameType::I, "I27,100+", 3},
      {{0x01, 0xFF}, true, false, Ax25FrameType::RR, "RR127-", 0},
      {{0x0D, 0x10}, true, false, Ax25FrameType::SREJ, "SREJ8v", 0},
      {{0x73}, true, false, Ax25FrameType::UA, "UA-", 0},
      {{0x03, 0xCC}, true, true, Ax25FrameType::UI, "UI^", 3},
  };
  for (const Case& c : cases) {
    const bool info = c.infoLength > 0;
    const Bytes raw = Cat({Addresses(c.command), c.control, info ? Bytes{'a', 'b', 'c'} : Bytes{}});
    Ax25Frame frame;
    ASSERT_EQ(Decode(raw, frame, c.modulo128), Ax25DecodeResult::Ok) << c.text;
    EXPECT_EQ(frame.type, c.type) << c.text;
    EXPECT_EQ(RecordOf(frame).controlText.View(), c.text);
    EXPECT_EQ(frame.info.size(), c.infoLength) << c.text;
    if (frame.HasPid())
      EXPECT_EQ(frame.pid, c.control.back()) << c.text;
    else
      EXPECT_EQ(frame.pid, -1) << c.text;
  }
}

TEST(Ax25DecodeTest, SequenceNumbersAndPollFinal) {
  Ax25Frame frame;
  ASSERT_EQ(Decode(Cat({Addresses(), {0xC8, 0x37, 0xF0}}), frame, true), Ax25DecodeResult::Ok);
  EXPECT_EQ(frame.ns, 100);
  EXPECT_EQ(frame.nr, 27);
  EXPECT_TRUE(frame.pollFinal);
  EXPECT_TRUE(frame.modulo128);
  // The same bytes on a modulo-8 link: an I frame with one control byte, PID 0x37.
  ASSERT_EQ(Decode(Cat({Addresses(), {0xC8, 0x37, 0xF0}}), frame, false), Ax25DecodeResult::Ok);
  EXPECT_EQ(frame.ns, 4);
  EXPECT_EQ(frame.nr, 6);
  EXPECT_FALSE(frame.pollFinal);
  EXPECT_EQ(frame.pid, 0x37);
  EXPECT_EQ(frame.info.size(), 1u);
}

TEST(Ax25DecodeTest, OldVersionFramesHaveNoRole) {
  struct Case {
    bool destinationBit, sourceBit;
    std::uint8_t control;
    std::string text;
  };
  const Case cases[] = {
      {false, false, 0x3F, "SABM!"},
      {true, true, 0x2F, "SABM"},
      {true, false, 0x2F, "SABM^"},
      {false, true, 0x63, "UAv"},
  };
  for (const Case& c : cases) {
    Ax25Frame frame;
    ASSERT_EQ(Decode(Cat({Addr("A", 0, c.destinationBit), Addr("B", 0, c.sourceBit, true), {c.control}}), frame),
              Ax25DecodeResult::Ok);
    EXPECT_EQ(RecordOf(frame).controlText.View(), c.text);
  }
}

TEST(Ax25DecodeTest, EightDigipeatersAreTheMost) {
  Bytes eight = Cat({Addr("DST"), Addr("SRC")});
  for (int i = 0; i < 8; ++i) eight = Cat({eight, Addr("DIGI", static_cast<std::uint8_t>(i), true, i == 7)});
  eight.push_back(0x63);
  Ax25Frame frame;
  ASSERT_EQ(Decode(eight, frame), Ax25DecodeResult::Ok);
  EXPECT_EQ(frame.digipeaterCount, 8);
  EXPECT_EQ(frame.digipeaters[7].ssid, 7);
  EXPECT_EQ(RecordOf(frame).viaList.View(), "DIGI* DIGI-1* DIGI-2* DIGI-3* DIGI-4* DIGI-5* DIGI-6* DIGI-7*");
}

TEST(Ax25DecodeTest, MalformedFramesAreRefused) {
  Bytes nine = Cat({Addr("DST"), Addr("SRC")});
  for (int i = 0; i < 9; ++i) nine = Cat({nine, Addr("DIGI", 0, false, i == 8)});
  nine.push_back(0x03);
  Bytes neverEnding = Cat({Addr("DST"), Addr("SRC"), Addr("DIGI")});  // no extension bit anywhere

  struct Case {
    const char* name;
    Bytes raw;
    bool modulo128;
    Ax25DecodeResult result;
  };
  const Case cases[] = {
      {"empty", {}, false, Ax25DecodeResult::TooShort},
      {"two addresses without control", Cat({Addr("DST"), Addr("SRC", 0, false, true)}), false,
       Ax25DecodeResult::TooShort},
      {"one address", Cat({Addr("DST", 0, false, true), {0x03, 0xF0, 'x', 'y', 'z', 'w', 'v', 'u', 't'}}), false,
       Ax25DecodeResult::MissingSource},
      {"address field runs off the end", Cat({Addr("DST"), Addr("SRC"), {0x03, 0xF0}}), false,
       Ax25DecodeResult::AddressNotEnded},
      {"no extension bit at all", neverEnding, false, Ax25DecodeResult::AddressNotEnded},
      {"nine digipeaters", nine, false, Ax25DecodeResult::TooManyDigipeaters},
      {"address field ends at the last byte", Cat({Addr("DST"), Addr("SRC"), Addr("DIGI", 0, true, true)}), false,
       Ax25DecodeResult::MissingControl},
      {"modulo-128 I frame cut inside its control", Cat({Addresses(), {0x00}}), true, Ax25DecodeResult::MissingControl},
      {"I frame without PID", Cat({Addresses(), {0x00}}), false, Ax25DecodeResult::MissingPid},
      {"modulo-128 I frame without PID", Cat({Addresses(), {0x00, 0x00}}), true, Ax25DecodeResult::MissingPid},
      {"UI frame without PID", Cat({Addresses(), {0x03}}), false, Ax25DecodeResult::MissingPid},
      {"blank inside a callsign", Cat({Addr("DB 0"), Addr("SRC", 0, false, true), {0x63}}), false,
       Ax25DecodeResult::BadCallsign},
      {"all-blank callsign", Cat({Addr("DST"), Addr("", 0, false, true), {0x63}}), false,
       Ax25DecodeResult::BadCallsign},
      {"control character in a callsign", Cat({Addr("DST"), Addr("A\rB", 0, false, true), {0x63}}), false,
       Ax25DecodeResult::BadCallsign},
      {"repeated-mark in a digipeater", Cat({Addr("DST"), Addr("SRC"), Addr("D*", 0, false, true), {0x63}}), false,
       Ax25DecodeResult::BadCallsign},
  };
  for (const Case& c : cases) {
    // Each frame lies in a buffer of exactly its size, so a read past it is caught by ASan.
    std::vector<std::uint8_t> exact(c.raw);
    Ax25Frame frame;
    EXPECT_EQ(DecodeAx25Frame(View(exact), c.modulo128, frame), c.result)
        << c.name << ": " << Ax25DecodeResultName(DecodeAx25Frame(View(exact), c.modulo128, frame));
  }
}

TEST(Ax25DecodeTest, EveryByteOfACallsignIsCheckedAsACharacter) {
  // Each of the 256 byte values in the second place of a call: a letter or digit (the byte
  // shifted right) makes a call, a blank or a NUL ends it (and only padding may follow),
  // anything else is refused.
  for (int byte = 0; byte < 256; ++byte) {
    Bytes raw = Cat({Addr("DB0XYZ"), Addr("A", 0, false, true), {0x63}});
    raw[8] = static_cast<std::uint8_t>(byte);
    const char c = static_cast<char>(byte >> 1);
    const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    Ax25Frame frame;
    const Ax25DecodeResult result = Decode(raw, frame);
    if (letterOrDigit) {
      ASSERT_EQ(result, Ax25DecodeResult::Ok) << byte;
      EXPECT_EQ(frame.source.Call(), std::string("A") + c) << byte;
    } else if (c == ' ' || c == '\0') {
      ASSERT_EQ(result, Ax25DecodeResult::Ok) << byte;
      EXPECT_EQ(frame.source.Call(), "A") << byte;
    } else {
      EXPECT_EQ(result, Ax25DecodeResult::BadCallsign) << byte;
    }
  }
}

TEST(Ax25DecodeTest, NulPaddedCallsignsAsSatellitesSendThem) {
  // A cubesat's stack pads LU7AA with a NUL where AX.25 puts a blank; the reserved bits of
  // both SSID bytes are clear as well.
  Bytes raw = Cat({Addr("CQ"), Addr("LU7AA", 0, false, true), {0x03, 0xF0, 0x03, 0x47}});
  raw[12] = 0x00;
  raw[6] = 0x00;
  raw[13] = 0x01;
  Ax25Frame frame;
  ASSERT_EQ(Decode(raw, frame), Ax25DecodeResult::Ok);
  EXPECT_EQ(frame.source.Call(), "LU7AA");
  EXPECT_EQ(frame.source.reserved, 0);
  // Padding ends the call: a letter after a NUL is refused as after a blank.
  raw[12] = 'A' << 1;
  raw[11] = 0x00;
  EXPECT_EQ(Decode(raw, frame), Ax25DecodeResult::BadCallsign);
}

TEST(Ax25AddressTest, EveryCallLengthAndSsidIsWritten) {
  const std::string_view full = "DL1ABC";
  for (std::size_t length = 1; length <= full.size(); ++length) {
    for (std::uint8_t ssid = 0; ssid < 16; ++ssid) {
      const std::string call(full.substr(0, length));
      const std::string expected = ssid == 0 ? call : call + "-" + std::to_string(ssid);
      const Bytes raw = Cat({Addr(call, ssid), Addr("SRC", 0, false, true), {0x63}});
      Ax25Frame frame;
      ASSERT_EQ(Decode(raw, frame), Ax25DecodeResult::Ok) << expected;
      EXPECT_EQ(Ax25AddressText(frame.destination).View(), expected);
      // Appended, the text follows what is there.
      ShortText text("to ");
      AppendAx25Address(text, frame.destination);
      EXPECT_EQ(text.View(), "to " + expected);
    }
  }
}

TEST(Ax25DecodeTest, LowerCaseCallsignsAndClearedReservedBitsAreAccepted) {
  Bytes raw = Cat({Addr("dl1abc"), Addr("B", 0, false, true), {0x63}});
  raw[13] &= 0x9F;  // reserved bits of the source cleared, as some encoders send them
  Ax25Frame frame;
  ASSERT_EQ(Decode(raw, frame), Ax25DecodeResult::Ok);
  EXPECT_EQ(frame.destination.Call(), "dl1abc");
  EXPECT_EQ(frame.source.reserved, 0);
}

TEST(Ax25EncodeTest, BuildsTheSameBytesAsByHand) {
  Ax25Frame frame;
  ASSERT_TRUE(ParseAx25Address("DB0XYZ-2", frame.destination));
  ASSERT_TRUE(ParseAx25Address("DL1ABC", frame.source));
  ASSERT_TRUE(ParseAx25Address("DB0AAA", frame.digipeaters[0]));
  frame.digipeaters[0].flag = true;
  frame.digipeaterCount = 1;
  frame.SetRole(Ax25Role::Command);
  frame.type = Ax25FrameType::I;
  frame.nr = 2;
  frame.ns = 1;
  frame.pid = 0xF0;
  const std::string_view text = "hello";
  frame.info = ByteView(text);

  std::array<std::uint8_t, 64> buffer{};
  const std::size_t length = EncodeAx25Frame(frame, buffer);
  const Bytes expected = Cat({Addr("DB0XYZ", 2, true),
                              Addr("DL1ABC"),
                              Addr("DB0AAA", 0, true, true),
                              {0x42, 0xF0},
                              Bytes(text.begin(), text.end())});
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length)), expected);

  // Modulo 128: N(S) in the first control byte, N(R) and P in the second.
  frame.modulo128 = true;
  frame.nr = 27;
  frame.ns = 100;
  frame.pollFinal = true;
  frame.info = ByteView();
  const std::size_t extended = EncodeAx25Frame(frame, buffer);
  ASSERT_EQ(extended, 3 * 7 + 3u);
  EXPECT_EQ(buffer[21], 0xC8);
  EXPECT_EQ(buffer[22], 0x37);
  EXPECT_EQ(buffer[23], 0xF0);
}

TEST(Ax25EncodeTest, RefusesWhatCannotBeSent) {
  Ax25Frame good;
  ASSERT_TRUE(ParseAx25Address("DST", good.destination));
  ASSERT_TRUE(ParseAx25Address("SRC", good.source));
  good.type = Ax25FrameType::UI;
  good.pid = 0xF0;
  std::array<std::uint8_t, 200> buffer{};
  ASSERT_EQ(EncodeAx25Frame(good, buffer), 16u);

  struct Case {
    const char* name;
    void (*change)(Ax25Frame&);
  };
  const Case cases[] = {
      {"nine digipeaters", [](Ax25Frame& f) { f.digipeaterCount = 9; }},
      {"digipeater without callsign", [](Ax25Frame& f) { f.digipeaterCount = 1; }},
      {"SSID 16", [](Ax25Frame& f) { f.source.ssid = 16; }},
      {"UI without PID", [](Ax25Frame& f) { f.pid = -1; }},
      {"N(R) 8 on a modulo-8 link",
       [](Ax25Frame& f) {
         f.type = Ax25FrameType::RR;
         f.nr = 8;
       }},
      {"N(S) 128 on a modulo-128 link",
       [](Ax25Frame& f) {
         f.type = Ax25FrameType::I;
         f.modulo128 = true;
         f.ns = 128;
       }},
  };
  for (const Case& c : cases) {
    Ax25Frame frame = good;
    c.change(frame);
    EXPECT_EQ(EncodeAx25Frame(frame, buffer), 0u) << c.name;
  }
  EXPECT_EQ(EncodeAx25Frame(good, std::span<std::uint8_t>(buffer.data(), 15)), 0u) << "buffer too small";
}

TEST(Ax25AddressTest, ParsesAndWritesTheText) {
  struct Case {
    std::string_view text;
    bool ok;
    std::string_view call;
    std::uint8_t ssid;
  };
  const Case cases[] = {
      {"DB0ABC", true, "DB0ABC", 0}, {"DB0ABC-15", true, "DB0ABC", 15},
      {"A-0", true, "A", 0},         {"DB0ABC-16", false, "", 0},
      {"DB0ABCD", false, "", 0},     {"", false, "", 0},
      {"AB-", false, "", 0},         {"A B", false, "", 0},
      {"-1", false, "", 0},
  };
  for (const Case& c : cases) {
    Ax25Address address;
    ASSERT_EQ(ParseAx25Address(c.text, address), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(address.Call(), c.call);
    EXPECT_EQ(address.ssid, c.ssid);
  }
  Ax25Address address;
  ASSERT_TRUE(ParseAx25Address("DB0ABC-0", address));
  EXPECT_EQ(Ax25AddressText(address).View(), "DB0ABC");
  ASSERT_TRUE(ParseAx25Address("DB0ABC-7", address));
  EXPECT_EQ(Ax25AddressText(address).View(), "DB0ABC-7");
}

}  // namespace
}  // namespace qw
