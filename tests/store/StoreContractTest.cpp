// The store's contract, for every database form: what is written comes back whole, the
// questions find what they ask for, the summaries add up, retention keeps its limits in
// small steps, and the schema is migrated on open and refused when it is newer.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "output/JsonFrame.h"
#include "store/StoreContract.h"
#include "store/StoreRecorder.h"

namespace qw::test {
namespace {

using Frames = std::vector<std::unique_ptr<TestFrame>>;

// A small channel: APRS beacons and a message, a connection with a retransmitted I
// frame, a NET/ROM frame, a frame without information, a text source's frame and a
// malformed one.
Frames Channel() {
  Frames frames;
  frames.push_back(Raw(0, "DL1ABC-7", "APDW16", {"DB0HAM*", "WIDE2-1"}, "!5420.00N/01008.00E-Test APRS"));
  frames.push_back(Raw(1000, "DK5ZB", "DB0QWK", {"DB0HAM*"}, "", Ax25FrameType::SABM));
  frames.push_back(Raw(2000, "DB0QWK", "DK5ZB", {"DB0HAM*"}, "", Ax25FrameType::UA));
  frames.push_back(Raw(3000, "DB0QWK", "DK5ZB", {"DB0HAM*"}, "Hallo DK5ZB\r", Ax25FrameType::I, 0xF0, 0, 0));
  frames.push_back(Raw(4000, "DB0QWK", "DK5ZB", {"DB0HAM*"}, "Hallo DK5ZB\r", Ax25FrameType::I, 0xF0, 0, 0));
  frames.push_back(Raw(5000, "DK5ZB", "DB0QWK", {"DB0HAM*"}, "", Ax25FrameType::RR, 0xF0, 0, 1));
  frames.push_back(Raw(6000, "DB0QWK", "DK5ZB", {"DB0HAM*"}, "Mehr\r", Ax25FrameType::I, 0xF0, 1, 0));
  frames.push_back(Raw(61'000, "DL1ABC-9", "APDW16", {}, ":DK5ZB    :Hallo Ralf{12"));
  frames.push_back(Raw(62'000, "DL1ABC", "APRS", {}, ">Station DL1ABC"));
  frames.push_back(Raw(3'600'000, "DB0XYZ", "NODES", {},
                       "\xff"
                       "DB0XYZ",
                       Ax25FrameType::UI, 0xCF, 0, 0, 1));
  frames.push_back(Text(3'700'000, "fm DL2ABC to CQ via DB0KI ctl UI^ pid F0 - 07:01:40", "Text vom Terminal"));
  return frames;
}

struct Written {
  std::vector<std::string> objects;  // the JSON objects, in order
};

Written WriteAll(StoreTarget& target, const Frames& frames, bool withMalformed = true, StoreLimits limits = {0, 0}) {
  std::string error;
  auto db = target.Open(true, error);
  EXPECT_TRUE(db) << error;
  Written written;
  if (!db) return written;
  JsonFrameWriter json("station-a");
  StoreRecorder recorder(std::move(db), limits, "station-a", 1200, 300, nullptr);
  for (const auto& frame : frames) {
    written.objects.emplace_back(json.Frame(frame->record, frame->layers));
    recorder.Frame(frame->record, frame->layers);
  }
  if (withMalformed) {
    const std::string bytes("\x82\xa0\xa4", 3);
    written.objects.emplace_back(json.Malformed(At(3'800'000), "zu kurz", ByteView(bytes)));
    recorder.Malformed(At(3'800'000), "zu kurz", ByteView(bytes));
  }
  recorder.Finish();
  EXPECT_EQ(recorder.Writer().Written(), written.objects.size());
  return written;
}

std::vector<StoredFrameRow> Query(StoreTarget& target, const StoreFilter& filter) {
  std::string error;
  auto db = target.Open(false, error);
  EXPECT_TRUE(db) << error;
  std::vector<StoredFrameRow> rows;
  if (!db) return rows;
  EXPECT_TRUE(db->Frames(
      filter,
      [&](const StoredFrameRow& row) {
        rows.push_back(row);
        return true;
      },
      error))
      << error;
  return rows;
}

TEST_P(StoreContract, EveryFrameComesBackAsItWasWritten) {
  const Frames frames = Channel();
  const Written written = WriteAll(*target_, frames);
  const std::vector<StoredFrameRow> rows = Query(*target_, {});
  ASSERT_EQ(rows.size(), written.objects.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(rows[i].decoded, written.objects[i]) << i;
    EXPECT_EQ(rows[i].raw, std::string(frames[i]->record.Raw().Chars())) << i;
    EXPECT_EQ(rows[i].info, std::string(frames[i]->record.Info().Chars())) << i;
    EXPECT_EQ(rows[i].timeUs, ToMicros(frames[i]->record.received)) << i;
    EXPECT_EQ(rows[i].receiver, "station-a");
  }
  // The text source's frame keeps its header text, the malformed one its bytes.
  EXPECT_EQ(rows[frames.size() - 1].header, "fm DL2ABC to CQ via DB0KI ctl UI^ pid F0 - 07:01:40");
  EXPECT_EQ(rows.back().malformed, "zu kurz");
  EXPECT_EQ(rows.back().raw, std::string("\x82\xa0\xa4", 3));
  EXPECT_EQ(rows.back().decoded, written.objects.back());
}

struct FilterCase {
  const char* name;
  std::function<void(StoreFilter&)> set;
  std::vector<std::int64_t> expected;  // the frames found, by their place in Channel()
};

TEST_P(StoreContract, QuestionsFindWhatTheyAskFor) {
  WriteAll(*target_, Channel());
  auto station = [](const char* text) {
    StationMatch match;
    std::string error;
    EXPECT_TRUE(ParseStationMatch(text, match, error)) << error;
    return match;
  };
  const std::vector<FilterCase> cases = {
      {"station without SSID", [&](StoreFilter& f) { f.station = station("dl1abc"); }, {0, 7, 8}},
      {"station with SSID", [&](StoreFilter& f) { f.station = station("DL1ABC-9"); }, {7}},
      {"station SSID 0", [&](StoreFilter& f) { f.station = station("DL1ABC-0"); }, {8}},
      {"destination too", [&](StoreFilter& f) { f.station = station("DK5ZB"); }, {1, 2, 3, 4, 5, 6}},
      {"source only", [&](StoreFilter& f) { f.src = station("DK5ZB"); }, {1, 5}},
      {"digipeater", [&](StoreFilter& f) { f.via = station("DB0HAM"); }, {0, 1, 2, 3, 4, 5, 6}},
      {"digipeater with SSID", [&](StoreFilter& f) { f.via = station("WIDE2-1"); }, {0}},
      {"digipeater of a text source", [&](StoreFilter& f) { f.via = station("DB0KI"); }, {10}},
      {"time range",
       [&](StoreFilter& f) {
         f.fromUs = Us(2000);
         f.toUs = Us(5000);
       },
       {2, 3, 4}},
      {"kind",
       [&](StoreFilter& f) {
         f.kinds = {"I", "RR"};
       },
       {3, 4, 5, 6}},
      {"pid", [&](StoreFilter& f) { f.pids = {0xCF}; }, {9}},
      {"protocol", [&](StoreFilter& f) { f.protocols = {"aprs"}; }, {0, 7, 8}},
      {"text protocol", [&](StoreFilter& f) { f.protocols = {"text"}; }, {3, 4, 6, 10}},
      {"port", [&](StoreFilter& f) { f.port = 2; }, {9}},
      {"receiver",
       [&](StoreFilter& f) {
         f.receiver = "station-a";
         f.kinds = {"SABM"};
       },
       {1}},
      {"other receiver", [&](StoreFilter& f) { f.receiver = "station-b"; }, {}},
      {"text in the information", [&](StoreFilter& f) { f.text = "Hallo"; }, {3, 4, 7}},
      {"the newest",
       [&](StoreFilter& f) {
         f.last = 2;
         f.withMalformed = false;
       },
       {9, 10}},
      {"malformed ones too", [&](StoreFilter& f) { f.fromUs = Us(3'750'000); }, {11}},
  };
  std::string error;
  for (const FilterCase& c : cases) {
    StoreFilter filter;
    c.set(filter);
    std::vector<std::int64_t> found;
    for (const StoredFrameRow& row : Query(*target_, filter)) found.push_back(row.id);
    // Ids are given in the order of writing; map them back to places.
    std::vector<std::int64_t> all;
    for (const StoredFrameRow& row : Query(*target_, {})) all.push_back(row.id);
    std::vector<std::int64_t> places;
    for (const std::int64_t id : found) places.push_back(std::find(all.begin(), all.end(), id) - all.begin());
    EXPECT_EQ(places, c.expected) << c.name;
  }
}

TEST_P(StoreContract, SummariesAddUp) {
  WriteAll(*target_, Channel());
  std::string error;
  auto db = target_->Open(false, error);
  ASSERT_TRUE(db) << error;
  std::vector<StationRow> stations;
  ASSERT_TRUE(db->Stations({}, stations, error)) << error;
  std::map<std::string, StationRow> byCall;
  for (const StationRow& row : stations) byCall[row.call] = row;
  ASSERT_TRUE(byCall.count("DB0QWK"));
  EXPECT_EQ(byCall["DB0QWK"].frames, 4);
  EXPECT_EQ(byCall["DB0QWK"].first, Us(2000));
  EXPECT_EQ(byCall["DB0QWK"].last, Us(6000));
  EXPECT_EQ(byCall["DB0QWK"].bytes, 12 + 12 + 5);
  ASSERT_TRUE(byCall.count("DL1ABC-7"));
  EXPECT_TRUE(byCall["DL1ABC-7"].hasPosition);
  EXPECT_NEAR(byCall["DL1ABC-7"].lat, 54.3333, 0.001);
  EXPECT_NEAR(byCall["DL1ABC-7"].lon, 10.1333, 0.001);
  EXPECT_TRUE(byCall.count("DL2ABC"));
  // The newest first.
  EXPECT_EQ(stations.front().call, "DL2ABC");

  std::vector<LinkRow> links;
  ASSERT_TRUE(db->Links({}, links, error)) << error;
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].a, "DB0QWK");
  EXPECT_EQ(links[0].b, "DK5ZB");
  EXPECT_EQ(links[0].frames, 6);
  EXPECT_EQ(links[0].retransmissions, 1);
  EXPECT_EQ(links[0].first, Us(1000));
  EXPECT_EQ(links[0].last, Us(6000));
  EXPECT_LT(links[0].firstFrame, links[0].lastFrame);

  std::vector<LoadRow> load;
  ASSERT_TRUE(db->Load({}, load, error)) << error;
  ASSERT_EQ(load.size(), 2u);
  EXPECT_EQ(load[0].hour, Us(0) / kMicrosPerHour);
  EXPECT_EQ(load[0].frames, 9);
  EXPECT_EQ(load[1].frames, 3);
  EXPECT_GT(load[0].airtimeMs, 9 * 300);

  std::vector<AprsMessageRow> messages;
  ASSERT_TRUE(db->AprsMessages({}, messages, error)) << error;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].src, "DL1ABC-9");
  EXPECT_EQ(messages[0].addressee, "DK5ZB");
  EXPECT_EQ(messages[0].text, "Hallo Ralf");
  EXPECT_EQ(messages[0].number, "12");
  EXPECT_EQ(messages[0].kind, "message");
  // A range and a station narrow the summaries too.
  StoreFilter later;
  later.fromUs = Us(60'000);
  stations.clear();
  ASSERT_TRUE(db->Stations(later, stations, error));
  EXPECT_EQ(stations.size(), 4u);
  StoreFilter other;
  ASSERT_TRUE(ParseStationMatch("DL1ABC", other.station, error));
  links.clear();
  ASSERT_TRUE(db->Links(other, links, error));
  EXPECT_TRUE(links.empty());
}

TEST_P(StoreContract, RetentionByDaysDeletesInSmallStepsWhatIsOlder) {
  std::string error;
  auto db = target_->Open(true, error);
  ASSERT_TRUE(db) << error;
  StoreRecorder recorder(std::move(db), {30, 0}, "station-a", 1200, 300, nullptr);
  // 40 days, 150 frames a day.
  const std::int64_t day = 86'400'000;
  for (int d = 0; d < 40; ++d)
    for (int i = 0; i < 150; ++i) {
      auto frame = Raw(d * day + i * 1000, i % 2 ? "DL1ABC" : "DK5ZB", "CQ", {}, "Bake");
      recorder.Frame(frame->record, frame->layers);
    }
  recorder.Writer().Finish();
  // Each step deletes at most kTrimStep frames; ticks a second apart run them.
  StoreWriter::Clock::time_point now = StoreWriter::Clock::now();
  for (int i = 0; i < 20; ++i) recorder.Writer().Tick(now += std::chrono::seconds(2));
  recorder.Finish();
  // Counted back from the newest frame: day 39, 149 s.
  const std::int64_t limit = Us(9 * day + 149'000);
  StoreFilter old;
  old.toUs = limit;
  EXPECT_TRUE(Query(*target_, old).empty());
  StoreFilter kept;
  kept.fromUs = limit;
  EXPECT_EQ(Query(*target_, kept).size(), 30u * 150u + 1u);
  auto reader = target_->Open(false, error);
  ASSERT_TRUE(reader);
  std::vector<LoadRow> load;
  ASSERT_TRUE(reader->Load({}, load, error));
  ASSERT_FALSE(load.empty());
  EXPECT_GE(load.front().hour * kMicrosPerHour, Us(9 * day - 3'600'000));
}

TEST_P(StoreContract, RetentionBySizeKeepsTheDatabaseNearItsLimit) {
  std::string error;
  auto db = target_->Open(true, error);
  ASSERT_TRUE(db) << error;
  StoreRecorder recorder(std::move(db), {0, 4}, "station-a", 1200, 300, nullptr);
  const std::string info(200, 'x');
  StoreWriter::Clock::time_point now = StoreWriter::Clock::now();
  // About 25 MB of frames against a limit of 4 MB, two seconds per 2,000 frames.
  for (int i = 0; i < 16'000; ++i) {
    auto frame = Raw(i * 10, "DL1ABC", "CQ", {}, info);
    recorder.Frame(frame->record, frame->layers);
    if (i % 2000 == 1999) recorder.Writer().Tick(now += std::chrono::seconds(2));
  }
  for (int i = 0; i < 40; ++i) recorder.Writer().Tick(now += std::chrono::seconds(2));
  const std::uint64_t size = recorder.Writer().Database().SizeBytes();
  EXPECT_LT(size, 6u * 1024 * 1024);
  EXPECT_GT(size, 2u * 1024 * 1024);
  const std::int64_t kept = recorder.Writer().Database().FrameCount();
  recorder.Finish();
  EXPECT_GT(kept, 1000);
  EXPECT_LT(kept, 16'000);
  // The oldest went, the newest stayed.
  const std::vector<StoredFrameRow> rows = Query(*target_, {});
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().timeUs, Us(15'999 * 10));
}

TEST_P(StoreContract, AnOlderSchemaIsBroughtUpToDateWithEverythingKept) {
  WriteAll(*target_, Channel(), false);
  // A later version that adds a column.
  StoreSchema later = CurrentStoreSchema();
  later.steps.push_back(
      {later.Version() + 1, {"ALTER TABLE frames ADD COLUMN note TEXT"}, {"ALTER TABLE frames ADD COLUMN note TEXT"}});
  std::string error;
  {
    auto db = target_->Open(true, error, later);
    ASSERT_TRUE(db) << error;
  }
  auto db = target_->Open(false, error, later);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->FrameCount(), static_cast<std::int64_t>(Channel().size()));
  // This program's own schema is older now: it refuses the database, for reading and
  // for writing, and leaves it as it is.
  for (const bool write : {false, true}) {
    error.clear();
    EXPECT_FALSE(target_->Open(write, error)) << write;
    EXPECT_NE(error.find("newer than this program knows"), std::string::npos) << error;
  }
  EXPECT_EQ(db->FrameCount(), static_cast<std::int64_t>(Channel().size()));
}

TEST_P(StoreContract, AQuestionToAnEmptyPlaceSaysThereIsNoStore) {
  std::string error;
  EXPECT_FALSE(target_->Open(false, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qw::test
