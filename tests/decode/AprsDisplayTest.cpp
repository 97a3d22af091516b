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

TEST_F(AprsDisplayTest, ObjectNamesAmbiguityAndWarnings) {
  // The name without its padding.
  EXPECT_NE(Show(kUi, ";X1323381 *092345z4903.50N/07201.75W>").find(S("░░APRS░ Objekt »X1323381« aktiv"_cp)),
            std::string::npos);
  // One open digit, several open digits.
  EXPECT_NE(Show(kUi, "!4903.5 N/07201.7 W-").find(S("(ungenau, 1 Stelle offen)"_cp)), std::string::npos);
  EXPECT_NE(Show(kUi, "!4903.  N/07201.  W-").find(S("(ungenau, 2 Stellen offen)"_cp)), std::string::npos);
  // A report read in part says what was passed over.
  EXPECT_EQ(Show(kUi, "T#123,abc,2"), S("T#123,abc,2\r\n"
                                        "░░APRS░ Telemetrie Nr. 123\r\n"
                                        "░░APRS░ Warnung: ein Telemetriewert ist keine Zahl und wurde übergangen\r\n"
                                        "░░APRS░ A2 2\r\n"
                                        "░░APRS░ Gerät: WB2OSZ DireWolf"_cp));
}

TEST_F(AprsDisplayTest, UltimeterPhgRateCommentTelemetryAndTypesNotDecoded) {
  const std::string wx = Show(kUi, "!!001400A602D0000027A002BC0320019000C801D5");
  EXPECT_NE(wx.find(S("░░APRS░ Wetterbericht (Peet Bros Ultimeter)\r\n"
                      "░░APRS░ Wind 233° 2,0 km/h  Temperatur 22,2 °C  Feuchte 80 %  Luftdruck 1014,4 hPa\r\n"
                      "░░APRS░ Regen gesamt 0,0 mm\r\n"
                      "░░APRS░ innen: Temperatur 21,1 °C  Feuchte 40 %"_cp)),
            std::string::npos)
      << wx;
  EXPECT_NE(Show(kUi, "!4903.50N/07201.75W#PHG51324/x").find(S("dB, Richtung 90°, 4 Baken je Stunde"_cp)),
            std::string::npos);
  const std::string telemetry = Show(kUi, "!4903.50N/07201.75W-hi |!!!\"|");
  EXPECT_NE(telemetry.find(S("░░APRS░ Telemetrie Nr. 0\r\n░░APRS░ A1 1\r\n░░APRS░ Kommentar: hi"_cp)),
            std::string::npos)
      << telemetry;
  EXPECT_NE(Show(kUi, "#W1").find(S("░░APRS░ Daten vom Typ '#' (Peet-Bros-U-II-Wetter), nicht dekodiert"_cp)),
            std::string::npos);
}

TEST_F(AprsDisplayTest, ALatePositionGetsTheAprsLines) {
  const std::string shown = Show(kUi, "X1J4 TNC !5420.00N/01008.00E-Test");
  EXPECT_NE(shown.find(S("░░APRS░ Position\r\n░░APRS░ 54°20,00'N 010°08,00'E"_cp)), std::string::npos) << shown;
}

TEST_F(AprsDisplayTest, Utf8CommentsAndMessagesShowTheirCharacters) {
  // The frame's own text line stays as received; the APRS lines read the UTF-8.
  const std::string status = Show(kUi, ">amatör Radyocular");
  EXPECT_NE(status.find(S("░░APRS░ Status: amatör Radyocular"_cp)), std::string::npos) << status;
  const std::string message = Show(kUi, ":DL2ABC   :Grüße €{1");
  EXPECT_NE(message.find(S("░░APRS░ Text: Grüße ?"_cp)), std::string::npos) << message;
  // CP850 bytes stay CP850.
  const std::string cp850 = Show(kUi,
                                 "!5420.00N/01008.00E-Gr\x81\xE1"
                                 "e");
  EXPECT_NE(cp850.find(S("░░APRS░ Kommentar: Grüße"_cp)), std::string::npos) << cp850;
}

}  // namespace
}  // namespace qw
