// What a comment carries besides the user's text: the Mic-E type code and device mark
// (APRS 1.2 device notes), base-91 comment telemetry |ss11...| (APRS 1.2), and the
// beacon rate after PHG. Each leaves the comment; the comment is the user's text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "aprs/Aprs.h"

namespace qw {
namespace {

AprsResult Decode(std::string_view info, std::string_view destination = "APRS") {
  return DecodeAprs(ByteView(info), AprsFrameAddresses{"N0CALL", destination}, nullptr);
}

struct MarkCase {
  const char* comment;  // after the Mic-E symbol
  const char* device;
  const char* text;  // the comment left
};

TEST(AprsMicEMarks, TheTypeCodeAndTheDeviceMarkLeaveTheComment) {
  // Checked against Direwolf's decode_aprs, which names the same devices and leaves the
  // same text.
  const MarkCase cases[] = {
      {"]Going home=", "Kenwood TM-D710", "Going home"},
      {"]Going home", "Kenwood TM-D700", "Going home"},
      {">Hello^", "Kenwood TH-D74", "Hello"},
      {">Hello", "Kenwood TH-D7A", "Hello"},
      {"`Mobile_%", "Yaesu FTM-400DR", "Mobile"},
      {"'Text|3", "Byonics TinyTrak3", "Text"},
      {"`_%", "Yaesu FTM-400DR", ""},
      // A messaging type code with a mark no device has: the code goes, the rest stays.
      {"`Mobile_Z", "", "Mobile_Z"},
      // Without a type code, two characters at the end are the user's.
      {"Text|3", "", "Text|3"},
      // The altitude after the type code, and a DAO before the mark.
      {"]\"4-}Going home=", "Kenwood TM-D710", "Going home"},
      {"`Hi !W52!_%", "Yaesu FTM-400DR", "Hi"},
  };
  for (const MarkCase& c : cases) {
    const std::string info = std::string("`(_fn\"Oj/") + c.comment;
    const AprsResult r = Decode(info, "T2SP0W");
    ASSERT_FALSE(r.HasError()) << c.comment;
    EXPECT_EQ(r.device.View(), c.device) << c.comment;
    EXPECT_EQ(r.comment.View(), c.text) << c.comment;
  }
  EXPECT_EQ(*Decode("`(_fn\"Oj/]\"4-}Going home=", "T2SP0W").altitudeM, 22);
  EXPECT_EQ(Decode("`(_fn\"Oj/`Hi !W52!_%", "T2SP0W").daoDatum, 'W');
}

TEST(AprsCommentTelemetry, Base91ValuesLeaveTheComment) {
  // The example of the base-91 comment telemetry note: sequence 0, values 0..4, bits 5
  // (B1 and B3). Direwolf's decode_aprs reads the same.
  const AprsResult full = Decode("!4903.50N/07201.75W-hello |!!!!!\"!#!$!%!&|");
  ASSERT_TRUE(full.telemetry.present);
  EXPECT_EQ(full.telemetry.sequence.View(), "0");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(*full.telemetry.values[i], i);
  EXPECT_EQ(*full.telemetry.bits, 0b10100000);  // B1 first, as in a T# report
  EXPECT_EQ(full.comment.View(), "hello");

  // One value; the largest pair 8280 is {{.
  const AprsResult one = Decode("!4903.50N/07201.75W-|ss11| hello");
  EXPECT_EQ(one.telemetry.sequence.View(), "7544");
  EXPECT_EQ(*one.telemetry.values[0], 1472);
  EXPECT_FALSE(one.telemetry.values[1]);
  EXPECT_FALSE(one.telemetry.bits);
  EXPECT_EQ(one.comment.View(), "hello");
  EXPECT_EQ(*Decode("!4903.50N/07201.75W-|{{{{|").telemetry.values[0], 8280);

  // In a compressed position and a Mic-E comment, before the DAO and the device mark.
  const AprsResult compressed = Decode("!/5L!!<*e7>7P[|!!!\"|!W52!");
  EXPECT_EQ(*compressed.telemetry.values[0], 1);
  EXPECT_EQ(compressed.daoDatum, 'W');
  EXPECT_EQ(compressed.comment.View(), "");
  const AprsResult micE = Decode("`(_fn\"Oj/`Hi |!!!\"|_%", "T2SP0W");
  EXPECT_EQ(*micE.telemetry.values[0], 1);
  EXPECT_EQ(micE.device.View(), "Yaesu FTM-400DR");
  EXPECT_EQ(micE.comment.View(), "Hi");

  // What is no such group stays: an odd length, a sequence alone, more than seven pairs,
  // a character outside base 91.
  for (const std::string_view text : {"|!!!|", "|!!|", "|!!!!!!!!!!!!!!!!|", "|!! !|", "a|b"}) {
    const AprsResult r = Decode(std::string("!4903.50N/07201.75W-") + std::string(text));
    EXPECT_FALSE(r.telemetry.present) << text;
    EXPECT_EQ(r.comment.View(), text);
  }
}

TEST(AprsPhgRate, TheFifthCharacterIsTheBeaconRate) {
  // APRS 1.2: PHGphgdR/ (Direwolf's decode_aprs, which predates it, leaves "4/" in the
  // comment).
  const AprsResult r = Decode("!4903.50N/07201.75W#PHG51324/comment");
  ASSERT_TRUE(r.phg);
  EXPECT_EQ(r.phg->powerW, 25);
  EXPECT_EQ(r.phg->directivityDeg, 90);
  EXPECT_EQ(r.phg->rate, 4);
  EXPECT_EQ(r.comment.View(), "/comment");  // the slash stays, as after the four-digit form
  EXPECT_EQ(Decode("!4903.50N/07201.75W#PHG5132A/x").phg->rate, 10);
  // Without the slash the fifth character is the comment's.
  const AprsResult none = Decode("!4903.50N/07201.75W#PHG51324 miles");
  EXPECT_EQ(none.phg->rate, 0);
  EXPECT_EQ(none.comment.View(), "4 miles");
  EXPECT_EQ(Decode("!4903.50N/07201.75W#PHG5132/x").phg->rate, 0);
}

}  // namespace
}  // namespace qw
