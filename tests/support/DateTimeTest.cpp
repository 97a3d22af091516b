#include "support/DateTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

namespace qw {
namespace {

LocalTime At(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour = 0, std::uint8_t minute = 0,
             std::uint8_t second = 0) {
  LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

TEST(ClockTexts, FieldsAndPadding) {
  EXPECT_EQ(ClockText(0, At(2026, 12, 21, 9, 5, 7)), " 9:05.07");
  EXPECT_EQ(ClockText(0, At(2026, 12, 21, 23, 59, 0)), "23:59.00");
  EXPECT_EQ(ClockText(2, At(2026, 12, 21, 23, 0, 0)), " 1:00.00");
  EXPECT_EQ(ClockText(-1, At(2026, 12, 21, 0, 0, 0)), "23:00.00");
  EXPECT_EQ(DateText(At(1997, 3, 5)), "05.03.1997");
  EXPECT_EQ(DateText(At(1996, 7, 21)), "21.07.1996");
  EXPECT_EQ(DateText(At(1996, 12, 1)), "01.12.1996");
  EXPECT_EQ(DateStamp(At(1997, 3, 5)), "19970305");
  EXPECT_EQ(DateStamp(At(1996, 12, 21)), "19961221");
  EXPECT_EQ(TimeText(9, 5, 7), " 9:05:07");
  EXPECT_EQ(TimeText(12, 0, 59), "12:00:59");
}

TEST(DateToSeconds, KnownCounts) {
  EXPECT_EQ(DateToSeconds(1, 1, 70, 0, 0, 0), 0);
  EXPECT_EQ(DateToSeconds(1, 1, 1970, 0, 0, 0), 0);
  EXPECT_EQ(DateToSeconds(21, 12, 96, 10, 45, 30), 851165130);
  EXPECT_EQ(DateToSeconds(21, 12, 1996, 10, 45, 30), 851165130);
  EXPECT_EQ(DateToSeconds(1, 3, 96, 0, 0, 0) - DateToSeconds(29, 2, 96, 0, 0, 0), 86400);
  EXPECT_EQ(DateToSeconds(1, 3, 97, 0, 0, 0) - DateToSeconds(28, 2, 97, 0, 0, 0), 86400);
  EXPECT_EQ(DateToSeconds(32, 1, 1997, 0, 0, 0), DateToSeconds(1, 2, 1997, 0, 0, 0));  // counts on
  EXPECT_EQ(DateToSeconds(31, 12, 1969, 23, 59, 59), -1);
  EXPECT_EQ(DateToSeconds(19, 1, 2038, 3, 14, 7), 2147483647);
}

TEST(DateToSeconds, TwoDigitYearsBelow70AreThe2000s) {
  struct Case {
    std::uint16_t year, fullYear;
  } cases[] = {{26, 2026}, {0, 2000},  {37, 2037},   {69, 2069},  {70, 1970},
               {96, 1996}, {99, 1999}, {1996, 1996}, {2026, 2026}};
  for (const auto& c : cases)
    EXPECT_EQ(DateToSeconds(21, 12, c.year, 9, 5, 7), DateToSeconds(21, 12, c.fullYear, 9, 5, 7)) << c.year;
  EXPECT_EQ(MailDateText(DateToSeconds(21, 12, 26, 9, 5, 7)), "Mon, 21 Dec 2026  9:05:07 ");
}

TEST(MailDateText, Forms) {
  EXPECT_EQ(MailDateText(851165130), "Sat, 21 Dec 1996 10:45:30 ");
  EXPECT_EQ(MailDateText(0), "Thu, 1 Jan 1970  0:00:00 ");
  EXPECT_EQ(MailDateText(59 * 60), "Thu, 1 Jan 1970  0:59:00 ");
  EXPECT_EQ(MailDateText(DateToSeconds(25, 7, 1996, 12, 0, 0)), "Thu, 25 Jul 1996 12:00:00 ");
  EXPECT_EQ(MailDateText(DateToSeconds(29, 2, 1996, 0, 0, 0)), "Thu, 29 Feb 1996  0:00:00 ");
  EXPECT_EQ(MailDateText(DateToSeconds(1, 3, 1997, 0, 0, 0)), "Sat, 1 Mar 1997  0:00:00 ");
  EXPECT_EQ(MailDateText(2147483647), "Tue, 19 Jan 2038  3:14:07 ");
  // Before 1970 the count is negative; the text still names the right moment.
  EXPECT_EQ(MailDateText(-1), "Wed, 31 Dec 1969 23:59:59 ");
  EXPECT_EQ(MailDateText(-2147483647 - 1), "Fri, 13 Dec 1901 20:45:52 ");
}

TEST(SecondsText, ZeroPaddedDayMonthYearAndTime) {
  EXPECT_EQ(SecondsText(0), "01.01.1970 00:00:00");
  EXPECT_EQ(SecondsText(1547133950), "10.01.2019 15:25:50");
  EXPECT_EQ(SecondsText(DateToSeconds(29, 2, 1996, 9, 5, 7)), "29.02.1996 09:05:07");
  EXPECT_EQ(SecondsText(2147483647), "19.01.2038 03:14:07");
  EXPECT_EQ(SecondsText(-1), "31.12.1969 23:59:59");
}

// Every day from 1970 to 2037 against the C library's UTC calendar, which uses no time zone
// either: the count matches timegm and the mail text names the same date and time.
TEST(DateToSeconds, RoundTripsEveryDay1970To2037) {
  int checked = 0;
  for (int year = 1970; year <= 2037; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = (day * 7) % 24;
        tm.tm_min = (day * 13 + month) % 60;
        tm.tm_sec = (year + day) % 60;
        std::tm normal = tm;
        const std::time_t expected = timegm(&normal);
        if (normal.tm_mday != day) continue;  // no such day in this month
        const std::int32_t seconds =
            DateToSeconds(static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
                          static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(tm.tm_hour),
                          static_cast<std::uint8_t>(tm.tm_min), static_cast<std::uint8_t>(tm.tm_sec));
        ASSERT_EQ(seconds, expected) << year << "-" << month << "-" << day;

        char head[32];
        std::strftime(head, sizeof head, "%a, %d %b %Y ", &normal);
        std::string text = head;
        if (text[5] == '0') text.erase(5, 1);  // the day of the month is not padded
        text += std::string(TimeText(static_cast<std::uint8_t>(tm.tm_hour), static_cast<std::uint8_t>(tm.tm_min),
                                     static_cast<std::uint8_t>(tm.tm_sec))
                                .View()) +
                " ";
        ASSERT_EQ(MailDateText(seconds), std::string_view(text));
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 24837);  // 68 years of days
}

}  // namespace
}  // namespace qw
