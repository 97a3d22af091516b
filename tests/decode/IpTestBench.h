#pragma once
// Test bench for the IP family displays: the decoder bench with its own colours for the
// IP and ARP headers, packet builders for byte-array fixtures, and the output as lines.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "DecodeFixture.h"

namespace qw {

using Bytes = std::vector<std::uint8_t>;

inline ByteView ViewOf(const Bytes& bytes) { return ByteView(bytes.data(), bytes.size()); }

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The first `count` bytes: a frame cut short on the air.
inline Bytes Cut(Bytes bytes, std::size_t count) {
  if (count < bytes.size()) bytes.resize(count);
  return bytes;
}

// A copy with the byte at `at` replaced: a field set to what a builder would not make.
inline Bytes Patched(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

inline void PutBe16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value);
}

inline void PutBe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  PutBe16(bytes, at, static_cast<std::uint16_t>(value >> 16));
  PutBe16(bytes, at + 2, static_cast<std::uint16_t>(value));
}

struct IpFields {
  std::uint8_t protocol = 1;
  std::uint8_t tos = 0;
  std::uint16_t id = 0x1234;
  std::uint16_t fragment = 0;  // flags (0x4000 DF, 0x2000 MF) and offset in 8-byte units
  std::uint8_t ttl = 64;
  std::array<std::uint8_t, 4> source{44, 1, 2, 3};
  std::array<std::uint8_t, 4> destination{44, 4, 5, 6};
  Bytes options;         // a multiple of 4 bytes
  int totalLength = -1;  // -1: header and payload
};

// An IPv4 datagram carrying `payload` (the checksum stays 0; it is not shown).
inline Bytes Ipv4(const IpFields& f, const Bytes& payload) {
  const std::size_t headerLength = 20 + f.options.size();
  Bytes d(headerLength, 0);
  d[0] = static_cast<std::uint8_t>(0x40 | headerLength / 4);
  d[1] = f.tos;
  PutBe16(d, 2, static_cast<std::uint16_t>(f.totalLength >= 0 ? f.totalLength : headerLength + payload.size()));
  PutBe16(d, 4, f.id);
  PutBe16(d, 6, f.fragment);
  d[8] = f.ttl;
  d[9] = f.protocol;
  for (std::size_t i = 0; i < 4; ++i) {
    d[12 + i] = f.source[i];
    d[16 + i] = f.destination[i];
  }
  for (std::size_t i = 0; i < f.options.size(); ++i) d[20 + i] = f.options[i];
  d.insert(d.end(), payload.begin(), payload.end());
  return d;
}

struct TcpFields {
  std::uint16_t sourcePort = 1025;
  std::uint16_t destinationPort = 23;
  std::uint32_t seq = 10;
  std::uint32_t ack = 20;
  std::uint8_t flags = 0x18;  // ACK PSH
  std::uint16_t window = 512;
  std::uint16_t urgent = 0;
  Bytes options;
  int headerLength = -1;  // -1: 20 + options
};

inline Bytes Tcp(const TcpFields& f, const Bytes& payload) {
  Bytes s(20 + f.options.size(), 0);
  PutBe16(s, 0, f.sourcePort);
  PutBe16(s, 2, f.destinationPort);
  PutBe32(s, 4, f.seq);
  PutBe32(s, 8, f.ack);
  const int headerLength = f.headerLength >= 0 ? f.headerLength : static_cast<int>(s.size());
  s[12] = static_cast<std::uint8_t>((headerLength / 4) << 4);
  s[13] = f.flags;
  PutBe16(s, 14, f.window);
  PutBe16(s, 18, f.urgent);
  for (std::size_t i = 0; i < f.options.size(); ++i) s[20 + i] = f.options[i];
  s.insert(s.end(), payload.begin(), payload.end());
  return s;
}

inline Bytes Udp(std::uint16_t sourcePort, std::uint16_t destinationPort, const Bytes& data, int length = -1) {
  Bytes u(8, 0);
  PutBe16(u, 0, sourcePort);
  PutBe16(u, 2, destinationPort);
  PutBe16(u, 4, static_cast<std::uint16_t>(length >= 0 ? length : 8 + data.size()));
  u.insert(u.end(), data.begin(), data.end());
  return u;
}

class IpDecodeTest : public DecodeTest {
 protected:
  static constexpr std::uint8_t kIpColour = 0x1E;
  static constexpr std::uint8_t kArpColour = 0x1B;

  IpDecodeTest() {
    settings.Farbe_Header_IP = kIpColour;
    settings.Farbe_Header_ARP = kArpColour;
  }

  // What the monitor window received, split at CR LF; the last element is the text
  // after the last line end (empty when the output ended with a line end).
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    const std::string& all = Written();
    std::size_t start = 0;
    for (std::size_t at; (at = all.find("\r\n", start)) != std::string::npos; start = at + 2)
      lines.push_back(all.substr(start, at - start));
    lines.push_back(all.substr(start));
    return lines;
  }

  // A fresh screen and capture, in the colour a decoder is entered with.
  void Reset() {
    console.ClearCapture();
    console.Out().SetTextAttr(kTextColour);
    console.Grid().Clear();
  }
};

// CP850 text as a std::string, for building expected lines.
inline std::string S(std::string_view cp850) { return std::string(cp850); }

}  // namespace qw
