#include "capture/ConnectionKey.h"

#include <gtest/gtest.h>

#include <string>

#include "decode/MonitorHeader.h"

namespace qw {
namespace {

struct KeyCase {
  std::string to, from;
  std::int32_t key;
};

class ConnectionKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConnectionKeyTest, SumsPositionsAndByteProducts) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(ConnectionKey(ShortText(c.to), ShortText(c.from)), c.key);
  // The same for the answer of the other station.
  EXPECT_EQ(ConnectionKey(ShortText(c.from), ShortText(c.to)), c.key);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ConnectionKeyTest,
                         ::testing::Values(KeyCase{"BRAVO", "ALPHA", 272809},
                                           // The shorter call is padded with blanks: 16384 + 'B'*'A' + 32768 + 'C'*' '.
                                           KeyCase{"BC", "A", 16384 + 66 * 65 + 32768 + 67 * 32},
                                           // Only two empty calls give the free mark 0.
                                           KeyCase{"", "", 0}, KeyCase{"", "A", 16384 + 32 * 65}));

TEST(ConnectionKey, LongestCallsStayBelowTwoToTheThirtyOne) {
  const ShortText call(std::string(255, '\xFF'));
  const std::int32_t key = ConnectionKey(call, call);
  EXPECT_EQ(key, 16384 * (255 * 256 / 2) + 255 * 255 * 255);
  EXPECT_GT(key, 0);
}

struct NsCase {
  std::string control;
  int ns;
};

class SendSequenceTest : public ::testing::TestWithParam<NsCase> {};

// The record of a text source's frame with this control text.
FrameRecord RecordWithControl(const std::string& control) {
  FrameRecord record;
  EXPECT_TRUE(ParseMonitorHeader(ShortText("fm A to B ctl " + control), record));
  return record;
}

TEST_P(SendSequenceTest, ThirdCharacterOfAnInformationFrame) {
  EXPECT_EQ(SendSequenceNumber(RecordWithControl(GetParam().control)), GetParam().ns);
}

// On a modulo-128 link the slot is N(S) modulo 8, from the text and from the numbers.
TEST(SendSequence, Modulo128SlotIsNsModulo8) {
  EXPECT_EQ(SendSequenceNumber(RecordWithControl("I12,40^")), 0);
  EXPECT_EQ(SendSequenceNumber(RecordWithControl("I13,43v")), 3);
  EXPECT_EQ(SendSequenceNumber(RecordWithControl("I0,127+")), 7);
  FrameRecord record;
  record.controlKnown = true;
  record.type = Ax25FrameType::I;
  record.modulo128 = true;
  record.ns = 41;
  EXPECT_EQ(SendSequenceNumber(record), 1);
  record.type = Ax25FrameType::RR;
  EXPECT_EQ(SendSequenceNumber(record), kNoSequenceNumber);
}

INSTANTIATE_TEST_SUITE_P(Controls, SendSequenceTest,
                         ::testing::Values(NsCase{"I21^", 1}, NsCase{"I00 D", 0}, NsCase{"I07", 7},
                                           // Not a digit 0 to 7: no slot is named by it.
                                           NsCase{"I18^", kNoSequenceNumber}, NsCase{"I2x", kNoSequenceNumber},
                                           NsCase{"I2\xB7", kNoSequenceNumber}, NsCase{"I2", kNoSequenceNumber},
                                           NsCase{"UI^", kNoSequenceNumber}, NsCase{"RR3", kNoSequenceNumber},
                                           NsCase{"i21", kNoSequenceNumber}, NsCase{"", kNoSequenceNumber}));

}  // namespace
}  // namespace qw
