// The APRS lines after a UI frame's text, as DispatchInfo writes them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "DecodeFixture.h"
#include "aprs/AprsTelemetryStore.h"
#include "decode/Dispatch.h"
#include "decode/MonitorHeader.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

class AprsDisplayTest : public DecodeTest {
 protected:
  // The body of a frame with `header` (a monitor header) and `info`.
  std::string Show(std::string_view header, std::string_view info) {
    EXPECT_TRUE(ParseMonitorHeader(ShortText(header), record));
    ctx.record = &record;
    ctx.aprsTelemetry = &store;
    console.ClearCapture();
    DispatchInfo(ctx, static_cast<std::uint8_t>(record.pid), View(info));
    return Written();
  }
  static std::string S(std::string_view cp) { return std::string(cp); }

  FrameRecord record;
  AprsTelemetryStore store;
};

constexpr std::string_view kUi = "fm DL2ABC-7 to APDW16 via WIDE1-1 ctl UI pid F0";

TEST_F(AprsDisplayTest, PositionWithSymbolCommentAndDevice) {
  EXPECT_EQ(Show(kUi, "!5420.00N/01008.00E-Test APRS"), S("!5420.00N/01008.00E-Test APRS\r\n"
                                                          "░░APRS░ Position\r\n"
                                                          "░░APRS░ 54°20,00'N 010°08,00'E  Symbol /- Haus (QTH)\r\n"
                                                          "░░APRS░ Kommentar: Test APRS\r\n"
                                                          "░░APRS░ Gerät: WB2OSZ DireWolf"_cp));
}

TEST_F(AprsDisplayTest, MicEWithSpeedCourseAltitudeInTheirUnits) {
  EXPECT_EQ(Show("fm OH7LZB-2 to TQ4W2V ctl UI pid F0", "`c51!f?>/]\"3x}="),
            S("`c51!f?>/]\"3x}=\r\n"
              "░░APRS░ Mic-E: Unterwegs\r\n"
              "░░APRS░ 41°47,26'N 071°25,21'W  Symbol /> Auto\r\n"
              "░░APRS░ Kurs 35°  Geschwindigkeit 105,6 km/h  Höhe 6 m\r\n"
              "░░APRS░ Kommentar: ]=\r\n"
              "░░APRS░ Gerät: Kenwood TM-D710"_cp));
}

TEST_F(AprsDisplayTest, ABrokenPacketGetsOneLineWithTheReason) {
  EXPECT_EQ(Show("fm DL2ABC-7 to APRS ctl UI pid F0", "`c51!f?>/]"),
            S("`c51!f?>/]\r\n░░APRS░ Fehler: ungültiges Mic-E-Ziel"_cp));
}

TEST_F(AprsDisplayTest, WeatherMessageAndScaledTelemetry) {
  const std::string wx = Show(kUi, "_10090556c220s004g005t077r000p000P000h50b09900wRSW");
  EXPECT_NE(wx.find(S("░░APRS░ Wetterbericht vom 09.10. 05:56\r\n"_cp)), std::string::npos) << wx;
  EXPECT_NE(wx.find(S("Wind 220° 6,4 km/h  Böen 8,0 km/h  Temperatur 25,0 °C  Feuchte 50 %  Luftdruck 990,0 hPa"_cp)),
            std::string::npos)
      << wx;

  const std::string message = Show(kUi, ":WU2Z     :Testing{003");
  EXPECT_NE(message.find(S("░░APRS░ Nachricht an WU2Z Nr. 003\r\n░░APRS░ Text: Testing"_cp)), std::string::npos)
      << message;

  // Definitions from one frame scale the station's later report.
  Show("fm N0QBF-11 to APRS ctl UI pid F0", ":N0QBF-11 :PARM.Battery,Btemp");
  Show("fm N0QBF-11 to APRS ctl UI pid F0", ":N0QBF-11 :UNIT.Volts,deg.F");
  Show("fm N0QBF-11 to APRS ctl UI pid F0", ":N0QBF-11 :EQNS.0,5.2,0,0,.53,-32");
  const std::string report = Show("fm N0QBF-11 to APRS ctl UI pid F0", "T#005,199,000,255,073,123,01101001");
  EXPECT_NE(report.find(S("░░APRS░ Telemetrie Nr. 005\r\n"
                          "░░APRS░ Battery 1034,80 Volts, Btemp -32 deg.F, A3 255, A4 73, A5 123\r\n"
                          "░░APRS░ Bits 01101001"_cp)),
            std::string::npos)
      << report;
}

TEST_F(AprsDisplayTest, OnlyUiFramesAreReadAsAprs) {
  // An I frame's text that happens to start with '!' is text only.
  EXPECT_EQ(Show("fm DL2ABC-7 to DB0ABC ctl I21^ pid F0", "!5420.00N/01008.00E-x"), "!5420.00N/01008.00E-x");
  // A UI frame whose text is no APRS is text only.
  EXPECT_EQ(Show(kUi, "Hello world"), "Hello world");
}

TEST_F(AprsDisplayTest, ReceivedControlBytesNeverReachTheAprsLines) {
  const std::string shown = Show(kUi, std::string_view("!5420.00N/01008.00E-a\x07"
                                                       "b\x1b"
                                                       "c",
                                                       26));
  EXPECT_NE(shown.find(S("░░APRS░ Kommentar: a.b.c"_cp)), std::string::npos) << shown;
}

TEST_F(AprsDisplayTest, ShowAprsOffLeavesTheTextAlone) {
  settings.ShowAPRS = false;
  EXPECT_EQ(Show(kUi, "!5420.00N/01008.00E-Test APRS"), "!5420.00N/01008.00E-Test APRS");
}

TEST_F(AprsDisplayTest, MyLocatorAddsDistanceAndBearing) {
  // JO54 is 54..55 N, 10..12 E; seen from its centre (54.5 N, 11 E) the position lies
  // 0.87 degrees west and 0.17 degrees south: 59 km away, west-southwest.
  settings.MyLocator = "JO54";
  const std::string shown = Show(kUi, "!5420.00N/01008.00E-Test APRS");
  EXPECT_NE(shown.find(S("░░APRS░ Entfernung 59,1 km, Richtung 252°\r\n"_cp)), std::string::npos) << shown;
  // Lower case works too, and a locator that is none adds nothing.
  settings.MyLocator = "jo54";
  EXPECT_NE(Show(kUi, "!5420.00N/01008.00E-x").find(S("Entfernung"_cp)), std::string::npos);
  settings.MyLocator = "XYZ";
  EXPECT_EQ(Show(kUi, "!5420.00N/01008.00E-x").find(S("Entfernung"_cp)), std::string::npos);
}

}  // namespace
}  // namespace qw
