// KISS framing: the receiving state machine and the encoder that the tests' TNCs use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ax25/KissFraming.h"
#include "testsupport/KissTestSupport.h"

namespace qw::test {
namespace {

struct Received {
  std::uint8_t port;
  std::uint8_t command;
  Bytes payload;
  friend bool operator==(const Received&, const Received&) = default;
};

struct Decoded {
  std::vector<Received> frames;
  int malformed = 0;
};

// Feeds `stream` in pieces of `piece` bytes (as reads would deliver it).
Decoded Feed(KissDecoder& decoder, const Bytes& stream, std::size_t piece = 4096) {
  Decoded out;
  for (std::size_t start = 0; start < stream.size(); start += piece) {
    for (std::size_t i = start; i < stream.size() && i < start + piece; ++i) {
      switch (decoder.Push(stream[i])) {
        case KissDecoder::Event::Frame: {
          ByteView payload = decoder.Payload();
          out.frames.push_back(
              {decoder.Port(), decoder.Command(), Bytes(payload.data(), payload.data() + payload.size())});
          break;
        }
        case KissDecoder::Event::Malformed: ++out.malformed; break;
        case KissDecoder::Event::None: break;
      }
    }
  }
  return out;
}

Decoded Feed(const Bytes& stream, std::size_t piece = 4096) {
  KissDecoder decoder;
  return Feed(decoder, stream, piece);
}

constexpr std::uint8_t FEND = 0xC0, FESC = 0xDB, TFEND = 0xDC, TFESC = 0xDD;

struct StreamCase {
  const char* name;
  Bytes stream;
  std::vector<Received> frames;
  int malformed;
};

class KissDecoderStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(KissDecoderStreams, GivesTheFramesWhateverTheReadsCutThemInto) {
  const StreamCase& c = GetParam();
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    Decoded got = Feed(c.stream, piece);
    EXPECT_EQ(got.frames, c.frames);
    EXPECT_EQ(got.malformed, c.malformed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KissDecoderStreams,
    ::testing::Values(
        StreamCase{"Plain", {FEND, 0x00, 'a', 'b', FEND}, {{0, 0, {'a', 'b'}}}, 0},
        StreamCase{"EscapedFendAndFesc",
                   {FEND, 0x00, 'a', FESC, TFEND, FESC, TFESC, 'b', FEND},
                   {{0, 0, {'a', FEND, FESC, 'b'}}},
                   0},
        // TFEND and TFESC stand for themselves when no FESC comes before them.
        StreamCase{"LoneTfendTfesc", {FEND, 0x00, TFEND, TFESC, FEND}, {{0, 0, {TFEND, TFESC}}}, 0},
        StreamCase{"PortAndCommandNibbles",
                   {FEND, 0x30, 'x', FEND, FEND, 0x71, 0x28, FEND},
                   {{3, 0, {'x'}}, {7, 1, {0x28}}},
                   0},
        // Port 12 with command 0 is the byte FEND itself, sent escaped.
        StreamCase{"CommandByteEscaped", {FEND, FESC, TFEND, 'x', FEND}, {{12, 0, {'x'}}}, 0},
        StreamCase{"SharedFendAndEmptyFrames",
                   {FEND, FEND, FEND, 0x00, 'a', FEND, 0x00, 'b', FEND, FEND},
                   {{0, 0, {'a'}}, {0, 0, {'b'}}},
                   0},
        // Bytes before the first FEND are the tail of a frame not seen from its start.
        StreamCase{"GarbageBeforeTheFirstFend", {'x', 'y', 0x00, 'z', FEND, 0x00, 'a', FEND}, {{0, 0, {'a'}}}, 0},
        // Between two frames garbage is a frame of its own (the caller refuses it).
        StreamCase{"GarbageBetweenFrames",
                   {FEND, 0x00, 'a', FEND, 0x5F, 0x01, 0x02, FEND, 0x00, 'b', FEND},
                   {{0, 0, {'a'}}, {5, 15, {0x01, 0x02}}, {0, 0, {'b'}}},
                   0},
        StreamCase{
            "BrokenEscapeDropsTheFrame", {FEND, 0x00, 'a', FESC, 'q', 'b', FEND, 0x00, 'c', FEND}, {{0, 0, {'c'}}}, 1},
        // FEND right after FESC: the frame broke off, and that FEND starts the next.
        StreamCase{"FendAfterFesc", {FEND, 0x00, 'a', FESC, FEND, 0x00, 'c', FEND}, {{0, 0, {'c'}}}, 1},
        StreamCase{"UnfinishedFrameGivesNothing", {FEND, 0x00, 'a', 'b'}, {}, 0}),
    [](const ::testing::TestParamInfo<StreamCase>& param) { return std::string(param.param.name); });

TEST(KissDecoder, ADroppedFrameTellsWhyAndKeepsWhatItHad) {
  KissDecoder decoder;
  auto push = [&decoder](const Bytes& bytes) {
    KissDecoder::Event last = KissDecoder::Event::None;
    for (std::uint8_t b : bytes)
      if (KissDecoder::Event e = decoder.Push(b); e != KissDecoder::Event::None) last = e;
    return last;
  };
  ASSERT_EQ(push({FEND, 0x00, 'a', 'b', FESC, 'x'}), KissDecoder::Event::Malformed);
  EXPECT_EQ(decoder.LastDrop(), KissDecoder::DropReason::BadEscape);
  EXPECT_EQ(Bytes(decoder.Dropped().data(), decoder.Dropped().data() + decoder.Dropped().size()),
            (Bytes{0x00, 'a', 'b'}));
  // An escape broken by the next frame's FEND.
  ASSERT_EQ(push({FEND, 0x00, 'c', FESC, FEND}), KissDecoder::Event::Malformed);
  EXPECT_EQ(decoder.LastDrop(), KissDecoder::DropReason::BadEscape);
  EXPECT_EQ(decoder.Dropped().size(), 2u);
  // Too long: the first kMaxFrame bytes are kept.
  push({FEND});
  Bytes tooLong(KissDecoder::kMaxFrame + 1, 'z');
  ASSERT_EQ(push(tooLong), KissDecoder::Event::Malformed);
  EXPECT_EQ(decoder.LastDrop(), KissDecoder::DropReason::TooLong);
  EXPECT_EQ(decoder.Dropped().size(), KissDecoder::kMaxFrame);
}

TEST(KissDecoder, AFrameTooLongIsDroppedOnceAndTheNextFrameArrives) {
  Bytes stream = {FEND, 0x00};
  stream.insert(stream.end(), KissDecoder::kMaxFrame + 50, 'x');
  stream.insert(stream.end(), {FEND, 0x00, 'o', 'k', FEND});
  Decoded got = Feed(stream);
  EXPECT_EQ(got.malformed, 1);
  ASSERT_EQ(got.frames.size(), 1u);
  EXPECT_EQ(got.frames[0].payload, (Bytes{'o', 'k'}));
}

TEST(KissDecoder, TheLongestFrameStillFits) {
  Bytes payload(KissDecoder::kMaxFrame - 1, 'x');
  Decoded got = Feed(Kiss(payload));
  EXPECT_EQ(got.malformed, 0);
  ASSERT_EQ(got.frames.size(), 1u);
  EXPECT_EQ(got.frames[0].payload.size(), payload.size());
}

TEST(KissDecoder, ResetHuntsForTheNextFend) {
  KissDecoder decoder;
  Feed(decoder, {FEND, 0x00, 'a'});
  decoder.Reset();
  EXPECT_EQ(decoder.CurrentState(), KissDecoder::State::Hunt);
  // What the new connection brings before its first FEND is not joined to 'a'.
  Decoded got = Feed(decoder, {'b', FEND, 0x00, 'c', FEND});
  ASSERT_EQ(got.frames.size(), 1u);
  EXPECT_EQ(got.frames[0].payload, (Bytes{'c'}));
}

TEST(KissEncode, RoundTripsEveryByteValueOnEveryPort) {
  Bytes all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
  for (std::uint8_t port = 0; port < 16; ++port) {
    Decoded got = Feed(Kiss(all, port));
    ASSERT_EQ(got.frames.size(), 1u) << int{port};
    EXPECT_EQ(got.frames[0], (Received{port, 0, all}));
  }
}

TEST(KissEncode, RefusesABufferTooSmall) {
  std::array<std::uint8_t, 4> small{};
  const Bytes data = {1, 2, 3};
  EXPECT_EQ(EncodeKissFrame(0, 0, View(data), small), 0u);
  std::array<std::uint8_t, 6> exact{};
  EXPECT_EQ(EncodeKissFrame(0, 0, View(data), exact), 6u);
}

}  // namespace
}  // namespace qw::test
