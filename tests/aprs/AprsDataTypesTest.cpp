// The data type identifier table: the gate (StartsLikeAprs) and the decoder read the
// same table, so that every packet the gate lets through is decoded as APRS and no
// packet it refuses is; and the late '!' position of APRS 1.01 counts at the top as
// inside third-party traffic. The error codes of the JSON output are stable.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "aprs/Aprs.h"
#include "aprs/AprsDataTypes.h"
#include "aprs/AprsError.h"

namespace qw {
namespace {

AprsResult Decode(std::string_view info, std::string_view destination = "APRS") {
  return DecodeAprs(ByteView(info), AprsFrameAddresses{"N0CALL", destination}, nullptr);
}

TEST(AprsDataTypes, TheGateAndTheDecoderAgreeOnEveryFirstByte) {
  // Each byte before tails that make some packets valid and some not.
  for (const std::string_view tail :
       {"", "4903.50N/07201.75W-", "!4903.50N/07201.75W-", "#005,1,2", "ULTW0031003702CE", "!000000A6", "x"}) {
    for (int b = 0; b < 256; ++b) {
      const std::string info = std::string(1, static_cast<char>(b)) + std::string(tail);
      const AprsResult r = Decode(info);
      EXPECT_EQ(StartsLikeAprs(ByteView(info)), r.IsAprs()) << "byte " << b << " then " << tail;
    }
  }
}

TEST(AprsDataTypes, TheIdentifiersOfAprs101) {
  struct Case {
    std::string_view info;
    AprsDataType type;
  };
  using T = AprsDataType;
  const Case cases[] = {
      {"!4903.50N/07201.75W-", T::Position},
      {"=4903.50N/07201.75W-", T::Position},
      {"/092345z4903.50N/07201.75W>", T::Position},
      {"@092345z4903.50N/07201.75W>", T::Position},
      {";LEADER   *092345z4903.50N/07201.75W>", T::Object},
      {")AID #2!4903.50N/07201.75WA", T::Item},
      {":WU2Z     :Testing", T::Message},
      {">Net Control", T::Status},
      {"<IGATE,MSG_CNT=43", T::Capabilities},
      {"?APRS?", T::Query},
      {"_10090556c220s004", T::Weather},
      {"$ULTW0031003702CE", T::Weather},
      {"!!000000A600B5", T::Weather},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A", T::Nmea},
      {"[IO91SX]", T::Maidenhead},
      {"{Q1qwerty", T::UserDefined},
      {"T#005,199", T::Telemetry},
      {"#W1", T::Other},
      {"*W1", T::Other},
      {"%DF", T::Other},
      {"&map", T::Other},
      {",test", T::Other},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(StartsLikeAprs(ByteView(c.info))) << c.info;
    EXPECT_EQ(Decode(c.info).type, c.type) << c.info;
    ASSERT_NE(FindAprsDataType(ByteView(c.info)), nullptr) << c.info;
    EXPECT_FALSE(FindAprsDataType(ByteView(c.info))->name.empty());
  }
  // Reserved or unused identifiers, a T without #, and text are no APRS.
  for (const std::string_view info :
       {"+shelter", ".space", "\"unused", "(unused", "-unused", "T1", "Hello world", ""}) {
    EXPECT_FALSE(StartsLikeAprs(ByteView(info))) << info;
    EXPECT_FALSE(Decode(info).IsAprs()) << info;
  }
  // The longer identifier wins over the one it starts with.
  EXPECT_EQ(FindAprsDataType(ByteView(std::string_view("$ULTW")))->identifier, "$ULTW");
  EXPECT_EQ(FindAprsDataType(ByteView(std::string_view("$GPRMC")))->identifier, "$");
  EXPECT_EQ(FindAprsDataType(ByteView(std::string_view("!!")))->identifier, "!!");
}

TEST(AprsDataTypes, ALatePositionCountsAtTheTopAndInsideThirdPartyTraffic) {
  // APRS 1.01: the '!' may stand anywhere in the first 40 bytes.
  const std::string_view late = "X1J4 TNC !4903.50N/07201.75W-late";
  EXPECT_TRUE(StartsLikeAprs(ByteView(late)));
  const AprsResult top = Decode(late);
  EXPECT_EQ(top.type, AprsDataType::Position);
  EXPECT_EQ(top.comment.View(), "late");
  const AprsResult inner = Decode("}DL1ABC-9>APRS,TCPIP*:X1J4 TNC !4903.50N/07201.75W-late");
  EXPECT_EQ(inner.type, AprsDataType::Position);
  EXPECT_EQ(inner.thirdPartyDepth, 1);
  // A '!' that starts no position is passed over for one that does.
  EXPECT_EQ(Decode("Hi! there !4903.50N/07201.75W-x").type, AprsDataType::Position);
  // Beyond the first 40 bytes, or without a valid position, the text is no APRS.
  const std::string far = std::string(40, 'x') + "!4903.50N/07201.75W-";
  EXPECT_FALSE(StartsLikeAprs(ByteView(far)));
  EXPECT_FALSE(Decode(far).IsAprs());
  EXPECT_FALSE(StartsLikeAprs(ByteView(std::string_view("Wow! what a day"))));
}

TEST(AprsErrorTable, EveryCodeIsNamedOnceWithAText) {
  std::set<std::string_view> codes;
  for (int e = 1; e <= static_cast<int>(AprsError::TelemetryNoValues); ++e) {
    const auto error = static_cast<AprsError>(e);
    EXPECT_FALSE(AprsErrorCode(error).empty()) << e;
    EXPECT_FALSE(AprsErrorText(error).empty()) << e;
    EXPECT_TRUE(codes.insert(AprsErrorCode(error)).second) << AprsErrorCode(error);
    for (char c : AprsErrorCode(error)) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_') << AprsErrorCode(error);
  }
  EXPECT_TRUE(AprsErrorCode(AprsError::None).empty());
  // Codes programs rely on.
  EXPECT_EQ(AprsErrorCode(AprsError::MicEShort), "mice_short");
  EXPECT_EQ(AprsErrorCode(AprsError::PositionShort), "loc_short");
  EXPECT_EQ(AprsErrorCode(AprsError::SymbolTableInvalid), "sym_inv_table");
}

}  // namespace
}  // namespace qw
