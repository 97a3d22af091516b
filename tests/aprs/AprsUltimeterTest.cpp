// The Peet Bros Ultimeter formats of APRS 1.01: $ULTW (packet mode) and !! (data
// logging), hex fields converted to the units of every other weather report.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "aprs/Aprs.h"

namespace qw {
namespace {

AprsResult Decode(std::string_view info) {
  return DecodeAprs(ByteView(info), AprsFrameAddresses{"N0CALL", "APRS"}, nullptr);
}

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

TEST(AprsUltimeter, PacketModeOfTheSpecification) {
  // APRS 1.01's example: peak wind 4.9 km/h from 0x37 (77 degrees), 71.8 F, 1.05 inch
  // long-term rain, no barometer, no humidity, no rain today, 0.5 km/h average.
  const AprsResult r = Decode("$ULTW0031003702CE0069----000086A00001----011901CC00000005");
  ASSERT_FALSE(r.HasError());
  EXPECT_EQ(r.type, AprsDataType::Weather);
  ASSERT_TRUE(r.hasWeather);
  const AprsWeather& w = r.weather;
  EXPECT_EQ(Fixed(*w.windGustKmh, 1), "4.9");
  EXPECT_EQ(*w.windDirectionDeg, 77);
  EXPECT_EQ(Fixed(*w.temperatureC, 1), "22.1");
  EXPECT_EQ(Fixed(*w.rainTotalMm, 2), "26.67");
  EXPECT_FALSE(w.pressureHpa);
  EXPECT_FALSE(w.humidityPct);
  EXPECT_EQ(*w.rainMidnightMm, 0);
  EXPECT_EQ(Fixed(*w.windSpeedKmh, 1), "0.5");
  // A report with barometer and humidity, and a temperature below 0 F.
  const AprsResult cold = Decode("$ULTW00A000FFFF9C0000279D00000000000003E8");
  EXPECT_EQ(Fixed(*cold.weather.windGustKmh, 1), "16.0");
  EXPECT_EQ(*cold.weather.windDirectionDeg, 359);  // the high byte is a calibration mark
  EXPECT_EQ(Fixed(*cold.weather.temperatureC, 2), "-23.33");
  EXPECT_EQ(Fixed(*cold.weather.pressureHpa, 1), "1014.1");
  EXPECT_EQ(*cold.weather.humidityPct, 100);
}

TEST(AprsUltimeter, DataLoggingMode) {
  // Direwolf's decode_aprs reads direction 233 and 18.1 F here; it takes the wind of the
  // moment (field 1, 0.0), APRS's wind speed is the one-minute average (field 12, 2.3).
  const AprsResult r = Decode("!!000000A600B50000----------------001C01D500000017");
  ASSERT_FALSE(r.HasError());
  EXPECT_EQ(r.type, AprsDataType::Weather);
  const AprsWeather& w = r.weather;
  EXPECT_EQ(*w.windDirectionDeg, 233);
  EXPECT_EQ(Fixed(*w.temperatureC, 2), "-7.72");
  EXPECT_EQ(Fixed(*w.windSpeedKmh, 1), "2.3");
  EXPECT_FALSE(w.temperatureInsideC);
  // The indoor sensor, and a record without its last two fields (wind of the moment).
  const AprsResult inside = Decode("!!001400A602D0000027A002BC0320019000C801D5");
  EXPECT_EQ(Fixed(*inside.weather.windSpeedKmh, 1), "2.0");
  EXPECT_EQ(Fixed(*inside.weather.temperatureInsideC, 1), "21.1");  // 70.0 F
  EXPECT_EQ(*inside.weather.humidityPct, 80);
  EXPECT_EQ(*inside.weather.humidityInsidePct, 40);
  EXPECT_EQ(Fixed(*inside.weather.pressureHpa, 1), "1014.4");
  EXPECT_FALSE(inside.weather.rainMidnightMm);
}

TEST(AprsUltimeter, WithoutAnyValueIsAnError) {
  for (const std::string_view info : {"$ULTW", "$ULTW--------", "!!zz", "$ULTWnothing"}) {
    const AprsResult r = Decode(info);
    EXPECT_EQ(r.type, AprsDataType::Weather) << info;
    EXPECT_EQ(AprsErrorCode(r.error), "wx_ultimeter_inv") << info;
  }
}

}  // namespace
}  // namespace qw
