// What the query's options and the db: source take: times, spans, stations and filter
// words, and what they refuse.

#include <gtest/gtest.h>

#include <cstdlib>

#include "store/DbSource.h"
#include "store/StoreFilter.h"

namespace qw {
namespace {

TEST(StoreFilter, TimesAsUsersWriteThem) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  struct Case {
    const char* text;
    std::int64_t seconds;  // since 1970 UTC; -1: refused
  } cases[] = {
      {"2026-12-22T06:39:48Z", 1797921588},
      {"2026-12-22T06:39:48.250Z", 1797921588},
      {"2026-12-22T07:39:48+01:00", 1797921588},
      {"2026-12-22T07:39:48+0100", 1797921588},
      {"2026-12-22T01:39:48-05:00", 1797921588},
      {"2026-12-22 07:39:48", 1797921588},  // local: CET
      {"2026-12-22 07:40", 1797921600},
      {"2026-12-22", 1797894000},        // local midnight
      {"2026-07-01 02:00", 1782864000},  // local: CEST
      {"2026-13-01", -1},
      {"22.12.2026", -1},
      {"2026-12-22T07:39:48+01:00x", -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    std::int64_t us = 0;
    const bool ok = ParseUserTime(c.text, us);
    EXPECT_EQ(ok, c.seconds >= 0) << c.text;
    if (ok) {
      EXPECT_EQ(us / 1'000'000, c.seconds) << c.text;
    }
  }
  std::int64_t us = 0;
  ASSERT_TRUE(ParseUserTime("2026-12-22T06:39:48.250Z", us));
  EXPECT_EQ(us % 1'000'000, 250'000);
}

TEST(StoreFilter, SpansAndStations) {
  std::int64_t us = 0;
  ASSERT_TRUE(ParseSpan("2h", us));
  EXPECT_EQ(us, 2 * kMicrosPerHour);
  ASSERT_TRUE(ParseSpan("90s", us));
  EXPECT_EQ(us, 90'000'000);
  for (const char* bad : {"2", "h", "2y", "-2h", "2.5h"}) EXPECT_FALSE(ParseSpan(bad, us)) << bad;

  struct Case {
    const char* text;
    bool ok;
    const char* match;
    bool exact;
  } stations[] = {
      {"dl1abc", true, "DL1ABC", false},
      {"DL1ABC-7", true, "DL1ABC-7", true},
      {"DL1ABC-0", true, "DL1ABC", true},
      {"DL1ABC-16", false, "", false},
      {"DL1ABCDE", false, "", false},
      {"DL1%", false, "", false},
      {"", false, "", false},
      {"DL1ABC-", false, "", false},
  };
  for (const Case& c : stations) {
    StationMatch match;
    std::string error;
    EXPECT_EQ(ParseStationMatch(c.text, match, error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(match.text, c.match) << c.text;
    EXPECT_EQ(match.exact, c.exact) << c.text;
  }
}

TEST(StoreFilter, FilterWordsAndWhatTheyRefuse) {
  StoreFilter filter;
  std::string error;
  EXPECT_TRUE(SetFilterOption("kind", "i,ui", filter, error));
  EXPECT_EQ(filter.kinds, (std::vector<std::string>{"I", "UI"}));
  EXPECT_TRUE(SetFilterOption("pid", "0xCC,240", filter, error));
  EXPECT_EQ(filter.pids, (std::vector<std::int64_t>{0xCC, 240}));
  EXPECT_TRUE(SetFilterOption("protocol", "APRS", filter, error));
  EXPECT_EQ(filter.protocols, (std::vector<std::string>{"aprs"}));
  for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{{"kind", "XX"},
                                                                                    {"pid", "256"},
                                                                                    {"protocol", "e"},
                                                                                    {"port", "0"},
                                                                                    {"last", "0"},
                                                                                    {"since", "soon"},
                                                                                    {"from", "gestern"},
                                                                                    {"text", ""},
                                                                                    {"colour", "red"}}) {
    error.clear();
    EXPECT_FALSE(SetFilterOption(name, value, filter, error)) << name << "=" << value;
    EXPECT_FALSE(error.empty()) << name;
  }
}

TEST(StoreFilter, TheDbSourceTakesItsFiltersAfterTheLastQuestionMark) {
  struct Case {
    const char* spec;
    const char* store;
    bool station;
  } cases[] = {
      {"station.db", "station.db", false},
      {"station.db?station:DL1ABC&since:2h", "station.db", true},
      {"postgresql://h/db?sslmode=require", "postgresql://h/db?sslmode=require", false},
      {"postgresql://h/db?sslmode=require?station:DL1ABC", "postgresql://h/db?sslmode=require", true},
  };
  for (const Case& c : cases) {
    std::string store, error;
    StoreFilter filter;
    ASSERT_TRUE(ParseDbSourceSpec(c.spec, store, filter, error)) << c.spec << ": " << error;
    EXPECT_EQ(store, c.store) << c.spec;
    EXPECT_EQ(!filter.station.Empty(), c.station) << c.spec;
  }
  std::string store, error;
  StoreFilter filter;
  EXPECT_FALSE(ParseDbSourceSpec("station.db?station", store, filter, error));
  EXPECT_FALSE(ParseDbSourceSpec("station.db?station:DL1%", store, filter, error));
  error.clear();
  EXPECT_FALSE(OpenDbSource("station.db?last:5", 0, false, error));
  EXPECT_NE(error.find("last"), std::string::npos);
}

}  // namespace
}  // namespace qw
