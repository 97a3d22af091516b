// AGWPE framing: the receiving state machine and the header encoder.

#include <gtest/gtest.h>

#include <vector>

#include "ax25/AgwFraming.h"
#include "testsupport/RawAx25Frame.h"

namespace qw::test {
namespace {

Bytes Frame(std::uint8_t port, char kind, const Bytes& data) {
  const auto header = EncodeAgwHeader(port, kind, static_cast<std::uint32_t>(data.size()));
  Bytes out(header.begin(), header.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

struct Seen {
  AgwDecoder::Event event;
  std::uint8_t port;
  char kind;
  Bytes data;
  std::uint32_t length;
};

std::vector<Seen> Feed(AgwDecoder& decoder, const Bytes& stream) {
  std::vector<Seen> seen;
  for (std::uint8_t b : stream) {
    const AgwDecoder::Event event = decoder.Push(b);
    if (event == AgwDecoder::Event::None) continue;
    const ByteView data = decoder.Data();
    seen.push_back(
        {event, decoder.Port(), decoder.Kind(), Bytes(data.data(), data.data() + data.size()), decoder.DataLength()});
  }
  return seen;
}

TEST(AgwHeader, LayoutOfPortKindAndLittleEndianLength) {
  const auto header = EncodeAgwHeader(3, 'K', 0x01020304);
  ASSERT_EQ(header.size(), 36u);
  EXPECT_EQ(header[0], 3);
  EXPECT_EQ(header[4], 'K');
  EXPECT_EQ((Bytes{header[28], header[29], header[30], header[31]}), (Bytes{4, 3, 2, 1}));
  for (std::size_t i : {1u, 2u, 3u, 5u, 6u, 8u, 17u, 18u, 27u, 32u, 35u}) EXPECT_EQ(header[i], 0) << i;
}

TEST(AgwDecoder, FramesOfEveryLengthOneAfterTheOther) {
  AgwDecoder decoder;
  const Bytes raw = RawFrame("DL1ABC", "QST", {}, "hi");
  Bytes kData = {0x10};
  kData.insert(kData.end(), raw.begin(), raw.end());
  Bytes stream = Frame(1, 'K', kData);
  const Bytes empty = Frame(0, 'R', {});
  stream.insert(stream.end(), empty.begin(), empty.end());
  const Bytes other = Frame(2, 'U', {'a', 'b'});
  stream.insert(stream.end(), other.begin(), other.end());
  const std::vector<Seen> seen = Feed(decoder, stream);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].event, AgwDecoder::Event::Frame);
  EXPECT_EQ(seen[0].port, 1);
  EXPECT_EQ(seen[0].kind, 'K');
  EXPECT_EQ(seen[0].data, kData);
  EXPECT_EQ(seen[1].kind, 'R');
  EXPECT_TRUE(seen[1].data.empty());
  EXPECT_EQ(seen[2].port, 2);
  EXPECT_EQ(seen[2].data, (Bytes{'a', 'b'}));
}

TEST(AgwDecoder, ALongFrameKeepsItsFirstBytesAndTheStreamStaysInStep) {
  AgwDecoder decoder;
  Bytes stream = Frame(0, 'K', Bytes(AgwDecoder::kMaxData + 100, 0x41));
  const Bytes next = Frame(0, 'K', {0x00, 0x42});
  stream.insert(stream.end(), next.begin(), next.end());
  const std::vector<Seen> seen = Feed(decoder, stream);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].event, AgwDecoder::Event::TooLong);
  EXPECT_EQ(seen[0].data.size(), AgwDecoder::kMaxData);
  EXPECT_EQ(seen[0].length, AgwDecoder::kMaxData + 100);
  EXPECT_EQ(seen[1].event, AgwDecoder::Event::Frame);
  EXPECT_EQ(seen[1].data, (Bytes{0x00, 0x42}));
}

TEST(AgwDecoder, ALengthNoFrameHasIsReportedAndResetStartsAgain) {
  AgwDecoder decoder;
  const auto header = EncodeAgwHeader(0, 'K', AgwDecoder::kMaxDataLength + 1);
  const std::vector<Seen> seen = Feed(decoder, Bytes(header.begin(), header.end()));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].event, AgwDecoder::Event::BadLength);
  EXPECT_EQ(seen[0].length, AgwDecoder::kMaxDataLength + 1);
  decoder.Reset();
  const std::vector<Seen> again = Feed(decoder, Frame(4, 'K', {0x40}));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].port, 4);
}

}  // namespace
}  // namespace qw::test
