// The store through the real programs: a capture in with --db, quelwick query out; the
// JSON Lines equal what --json-out wrote of the same run, the pcap export reads in
// tshark as the capture does, the lines are the monitor's own, and db: replays the
// range like the capture (spies and mail alike). And the store's faults: SIGKILL at any
// moment, a file that is no database, one of a newer version, a lock held by another
// program, a read-only file and a full disk: the monitor goes on receiving and showing,
// says so once, and the file passes PRAGMA integrity_check afterwards.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PcapTshark.h"
#include "store/SqliteStore.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::string Quelwick() { return BinDir() + "/quelwick"; }

// The start of a frame's header line ("░░AX25░").
constexpr const char* kHeaderMark =
    "\xE2\x96\x91\xE2\x96\x91"
    "AX25\xE2\x96\x91";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// The frame objects of a JSON Lines output (the heard list's objects left out).
std::vector<std::string> FrameObjects(const std::string& jsonl) {
  std::vector<std::string> frames;
  for (const std::string& line : Lines(jsonl))
    if (line.starts_with("{\"type\":\"frame\"")) frames.push_back(line);
  return frames;
}

ProcessResult RunQuelwick(const TempDir& work, std::vector<std::string> argv,
                          std::chrono::seconds deadline = std::chrono::seconds(120)) {
  argv.insert(argv.begin(), Quelwick());
  return RunProcess({argv, work.Path(), {}, ""}, deadline);
}

// The demo scene once, recorded as a capture.
void MakeDemoCapture(const TempDir& work) {
  ASSERT_TRUE(WriteFileBytes(work / "Moni.Ini", "Beep=false\r\n"));
  ProcessResult made = RunQuelwick(work, {"--source", "demo", "--once", "--rate", "0", "--pcap-out", "demo.pcap"});
  ASSERT_EQ(made.exitCode, 0) << made.errors;
}

std::int64_t StoredFrames(const std::string& path) {
  std::string error;
  auto db = SqliteStore::Open(path, SqliteStore::Mode::Read, error);
  return db ? db->FrameCount() : -1;
}

// A message file's X-Download line holds the moment it was filed, which two runs do
// not share.
std::string WithoutFilingTime(std::string text) {
  const std::size_t at = text.find("\r\nX-Download: ");
  if (at == std::string::npos) return text;
  const std::size_t end = text.find("\r\n", at + 2);
  return text.erase(at, end - at);
}

class StoreRun : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDemoCapture(work_);
    live_ = RunQuelwick(work_,
                        {"--source", "pcap:demo.pcap", "--rate", "0", "--json-out", "out.jsonl", "--db", "store.db"});
    ASSERT_EQ(live_.exitCode, 0) << live_.errors << live_.output;
  }
  TempDir work_;
  ProcessResult live_;
};

TEST_F(StoreRun, QueryGivesBackEveryFrameAsTheJsonOutputWroteIt) {
  const std::vector<std::string> written = FrameObjects(ReadFileBytes(work_ / "out.jsonl"));
  ASSERT_GT(written.size(), 50u);
  ProcessResult query = RunQuelwick(work_, {"query", "--db", "store.db", "--format", "json"});
  ASSERT_EQ(query.exitCode, 0) << query.errors;
  EXPECT_EQ(Lines(query.output), written);
  EXPECT_EQ(SqliteStore::IntegrityCheck(work_ / "store.db"), "ok");
  // Filters narrow it: the frames from DK5ZB are those the JSON output has from it.
  std::vector<std::string> fromDk5zb;
  for (const std::string& object : written)
    if (object.find("\"src\":\"DK5ZB\"") != std::string::npos) fromDk5zb.push_back(object);
  ASSERT_FALSE(fromDk5zb.empty());
  ProcessResult narrowed = RunQuelwick(work_, {"query", "--db", "store.db", "--src", "DK5ZB", "--json"});
  EXPECT_EQ(Lines(narrowed.output), fromDk5zb);
}

TEST_F(StoreRun, TheLinesAreTheMonitorsOwnAndTheSettingsOfTheDirectoryApply) {
  ProcessResult query = RunQuelwick(work_, {"query", "--db", "store.db"});
  ASSERT_EQ(query.exitCode, 0) << query.errors;
  // Every line shown of a stored frame was shown live, in the same order, and every
  // frame's header line is there.
  const std::vector<std::string> live = Lines(live_.output);
  const std::vector<std::string> past = Lines(query.output);
  ASSERT_FALSE(past.empty());
  std::size_t at = 0;
  for (const std::string& line : past) {
    while (at < live.size() && live[at] != line) ++at;
    ASSERT_LT(at, live.size()) << "not shown live: " << line;
    ++at;
  }
  EXPECT_EQ(Count(query.output, kHeaderMark), Count(live_.output, kHeaderMark));
  // With AxBody off in the directory's Moni.Ini only the header lines come.
  ASSERT_TRUE(WriteFileBytes(work_ / "Moni.Ini", "Beep=false\r\nAxBody=false\r\n"));
  ProcessResult headers = RunQuelwick(work_, {"query", "--db", "store.db"});
  EXPECT_EQ(Count(headers.output, kHeaderMark), Count(live_.output, kHeaderMark));
  EXPECT_LT(headers.output.size(), query.output.size());
}

TEST_F(StoreRun, ThePcapExportReadsInTsharkAsTheCaptureDoes) {
  if (!ProgramOnPath("tshark")) GTEST_SKIP() << "tshark is not installed";
  ProcessResult query = RunQuelwick(work_, {"query", "--db", "store.db", "--format", "pcap", "--out", "back.pcap"});
  ASSERT_EQ(query.exitCode, 0) << query.errors;
  auto read = [&](const std::string& file) {
    return RunProcess({{"tshark", "-n", "-r", file, "-V", "-x"}, work_.Path(), {}, ""}, std::chrono::seconds(120));
  };
  const ProcessResult original = read("demo.pcap");
  const ProcessResult exported = read("back.pcap");
  ASSERT_EQ(original.exitCode, 0) << original.errors;
  ASSERT_EQ(exported.exitCode, 0) << exported.errors;
  EXPECT_GT(Count(original.output, "\nFrame "), 50u);
  EXPECT_EQ(exported.output, original.output);
}

TEST_F(StoreRun, SummariesTellTheStationsTheLinksAndTheLoad) {
  ProcessResult stations = RunQuelwick(work_, {"query", "--db", "store.db", "--stations"});
  ASSERT_EQ(stations.exitCode, 0) << stations.errors;
  EXPECT_NE(stations.output.find("\nDK5ZB "), std::string::npos) << stations.output;
  EXPECT_NE(stations.output.find("\nDB0QWK "), std::string::npos) << stations.output;
  ProcessResult links = RunQuelwick(work_, {"query", "--db", "store.db", "--links", "--json"});
  EXPECT_NE(links.output.find("\"a\":\"DB0QWK\",\"b\":\"DK5ZB\""), std::string::npos) << links.output;
  ProcessResult load = RunQuelwick(work_, {"query", "--db", "store.db", "--load", "hour"});
  ASSERT_EQ(load.exitCode, 0) << load.errors;
  EXPECT_EQ(Lines(load.output).size(), 2u) << load.output;  // the heading and the one hour
}

TEST_F(StoreRun, DbReplaysTheRangeLikeTheCaptureSpiesAndMailAlike) {
  const std::string settings = "Beep=false\r\nSpy=true\r\nMailSpy=true\r\n";
  TempDir fromCapture, fromStore;
  ASSERT_TRUE(WriteFileBytes(fromCapture / "Moni.Ini", settings));
  ASSERT_TRUE(WriteFileBytes(fromStore / "Moni.Ini", settings));
  ProcessResult capture = RunQuelwick(fromCapture, {"--source", "pcap:" + (work_ / "demo.pcap"), "--rate", "0"});
  ProcessResult store = RunQuelwick(fromStore, {"--source", "db:" + (work_ / "store.db"), "--rate", "0"});
  ASSERT_EQ(capture.exitCode, 0) << capture.output;
  ASSERT_EQ(store.exitCode, 0) << store.output;
  // The same screen but for the line that names the source.
  auto withoutSource = [](const std::string& output) {
    std::string kept;
    for (const std::string& line : Lines(output))
      if (!line.starts_with(" Quelle: ")) kept += line + "\n";
    return kept;
  };
  EXPECT_EQ(withoutSource(store.output), withoutSource(capture.output));
  // Every file of the spies and the archive, byte for byte (but for the time of filing).
  for (const char* dir : {"SPY", "BBS"}) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fromCapture / dir))
      if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(fromCapture.Path()).string());
    EXPECT_FALSE(files.empty()) << dir;
    for (const std::string& file : files)
      EXPECT_EQ(WithoutFilingTime(ReadFileBytes(fromStore / file)),
                WithoutFilingTime(ReadFileBytes(fromCapture / file)))
          << file;
    std::size_t stored = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fromStore / dir))
      stored += entry.is_regular_file();
    EXPECT_EQ(stored, files.size()) << dir;
  }
  // A range: only the frames of the first minutes' stations.
  ProcessResult narrowed =
      RunQuelwick(fromStore, {"--source", "db:" + (work_ / "store.db") + "?src:DK5ZB=past", "--rate", "0"});
  ASSERT_EQ(narrowed.exitCode, 0);
  EXPECT_LT(Count(narrowed.output, kHeaderMark), Count(store.output, kHeaderMark));
  EXPECT_GT(Count(narrowed.output, kHeaderMark), 0u);
}

// Killed at random moments while frames flow in, started again: the file is whole each
// time, nothing it held is lost, and it lags at most about a second behind the source.
TEST(StoreFaults, SigkillAtAnyMomentDamagesNothingAndLosesAtMostTheLastSecond) {
  TempDir work;
  ASSERT_TRUE(WriteFileBytes(work / "Moni.Ini", "Beep=false\r\n"));
  std::mt19937 random(20261222);
  std::int64_t before = 0;
  constexpr int kRate = 400;
  for (int round = 0; round < 6; ++round) {
    const auto start = std::chrono::steady_clock::now();
    BackgroundProcess run({{Quelwick(), "--source", "demo", "--rate", std::to_string(kRate), "--db", "store.db"},
                           work.Path(),
                           {},
                           "",
                           true});
    const int runMs = 1500 + static_cast<int>(random() % 2000);
    std::this_thread::sleep_for(std::chrono::milliseconds(runMs));
    ::kill(run.Pid(), SIGKILL);
    run.Wait(std::chrono::seconds(20));
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string check = SqliteStore::IntegrityCheck(work / "store.db");
    ASSERT_EQ(check, "ok") << "round " << round;
    const std::int64_t stored = StoredFrames(work / "store.db");
    EXPECT_GT(stored, before) << "round " << round;
    // At most the last second (and the start-up) is missing.
    EXPECT_GE(static_cast<double>(stored - before), kRate * (ran - 1.6)) << "round " << round << " ran " << ran;
    before = stored;
  }
}

TEST(StoreFaults, AFileThatIsNoDatabaseIsToldAndLeftAndTheMonitorGoesOn) {
  TempDir work;
  MakeDemoCapture(work);
  const std::string junk(10000, 'x');
  ASSERT_TRUE(WriteFileBytes(work / "store.db", junk));
  ProcessResult plain = RunQuelwick(work, {"--source", "pcap:demo.pcap", "--rate", "0"});
  ProcessResult run = RunQuelwick(work, {"--source", "pcap:demo.pcap", "--rate", "0", "--db", "store.db"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Count(run.output, " Datenbank "), 1u) << run.output;
  EXPECT_NE(run.output.find("store.db"), std::string::npos);
  EXPECT_NE(run.output.find("not a database"), std::string::npos) << run.output;
  EXPECT_EQ(Count(run.output, kHeaderMark), Count(plain.output, kHeaderMark));
  EXPECT_EQ(ReadFileBytes(work / "store.db"), junk);
}

TEST(StoreFaults, ADatabaseOfANewerVersionIsRefusedAndNotWritten) {
  TempDir work;
  MakeDemoCapture(work);
  {
    SqliteConnection db;
    ASSERT_EQ(db.Open(work / "store.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
    ASSERT_EQ(db.Exec("CREATE TABLE later(x); PRAGMA user_version = 99"), SQLITE_OK);
  }
  const std::string file = ReadFileBytes(work / "store.db");
  ProcessResult run = RunQuelwick(work, {"--source", "pcap:demo.pcap", "--rate", "0", "--db", "store.db"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("newer than this program knows"), std::string::npos) << run.output;
  EXPECT_EQ(ReadFileBytes(work / "store.db"), file);
  ProcessResult query = RunQuelwick(work, {"query", "--db", "store.db"});
  EXPECT_EQ(query.exitCode, 2);
  EXPECT_NE(query.errors.find("newer than this program knows"), std::string::npos) << query.errors;
}

TEST(StoreFaults, ALockOfAnotherProgramHoldsTheFramesBackAndLosesNone) {
  TempDir work;
  ASSERT_TRUE(WriteFileBytes(work / "Moni.Ini", "Beep=false\r\n"));
  // The store exists, and another program holds it while the monitor runs.
  {
    std::string error;
    ASSERT_TRUE(SqliteStore::Open(work / "store.db", SqliteStore::Mode::Write, error)) << error;
  }
  SqliteConnection other;
  ASSERT_EQ(other.Open(work / "store.db", SQLITE_OPEN_READWRITE), SQLITE_OK);
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  BackgroundProcess run(
      {{Quelwick(), "--source", "demo", "--once", "--rate", "100", "--db", "store.db", "--json-out", "out.jsonl"},
       work.Path(),
       {},
       "",
       false,
       work / "out.txt"});
  ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(work / "out.txt").find("locked") != std::string::npos; }))
      << ReadFileBytes(work / "out.txt");
  ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
  other.Close();
  EXPECT_EQ(run.Wait(std::chrono::seconds(120)), 0);
  const std::string output = ReadFileBytes(work / "out.txt");
  EXPECT_EQ(Count(output, "locked"), 1u) << output;
  EXPECT_NE(output.find("wieder geschrieben"), std::string::npos) << output;
  EXPECT_EQ(StoredFrames(work / "store.db"),
            static_cast<std::int64_t>(FrameObjects(ReadFileBytes(work / "out.jsonl")).size()));
  EXPECT_EQ(SqliteStore::IntegrityCheck(work / "store.db"), "ok");
}

bool MayMountPrivately() {
  if (::geteuid() != 0) return false;
  return RunProcess({{"unshare", "-m", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs /mnt && umount /mnt"}}).exitCode ==
         0;
}

TEST(StoreFaults, AFullDiskAndAReadOnlyFileAreToldOnceAndDamageNothing) {
  if (!MayMountPrivately()) GTEST_SKIP() << "no private mount namespace here (needs root and unshare -m)";
  TempDir work;
  MakeDemoCapture(work);
  ProcessResult plain = RunQuelwick(work, {"--source", "pcap:demo.pcap", "--rate", "0"});
  // A disk of 256 kB: the store's first pages fit, the frames do not.
  const std::string script =
      "set -e\n"
      "mkdir -p disk out\n"
      "mount -t tmpfs -o size=256k tmpfs disk\n"
      "cp Moni.Ini disk/\n"
      "cd disk\n"
      "\"$Q\" --source pcap:../demo.pcap --rate 0 --db store.db < /dev/null > ../out/full.txt 2>&1\n"
      "cp store.db* ../out/ 2>/dev/null || true\n"
      "rm -f store.db*\n"
      // A read-only file system holding a store.
      "\"$Q\" --source demo --once --rate 0 --db store.db < /dev/null > /dev/null 2>&1\n"
      "mkdir -p ../out/ro && cp store.db ../out/ro/before.db\n"
      "mount -o remount,ro ../disk\n"
      "\"$Q\" --source pcap:../demo.pcap --rate 0 --db store.db < /dev/null > ../out/ro.txt 2>&1\n"
      "cp store.db ../out/ro/after.db\n";
  ASSERT_TRUE(WriteFileBytes(work / "run.sh", script));
  ProcessResult run =
      RunProcess({{"unshare", "-m", "sh", "run.sh"}, work.Path(), {{"Q", Quelwick()}}, ""}, std::chrono::seconds(180));
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
  // The fault once, with the file and the reason, and what could not be stored.
  const std::string full = ReadFileBytes(work / "out/full.txt");
  EXPECT_EQ(Count(full, "store.db: database or disk is full"), 1u) << full;
  EXPECT_LE(Count(full, " Datenbank "), 2u) << full;
  EXPECT_EQ(Count(full, kHeaderMark), Count(plain.output, kHeaderMark));
  EXPECT_EQ(SqliteStore::IntegrityCheck(work / "out/store.db"), "ok");
  const std::string readOnly = ReadFileBytes(work / "out/ro.txt");
  EXPECT_EQ(Count(readOnly, " Datenbank "), 1u) << readOnly;
  EXPECT_NE(readOnly.find("store.db: attempt to write a readonly database"), std::string::npos) << readOnly;
  EXPECT_EQ(Count(readOnly, kHeaderMark), Count(plain.output, kHeaderMark));
  EXPECT_EQ(ReadFileBytes(work / "out/ro/after.db"), ReadFileBytes(work / "out/ro/before.db"));
}

}  // namespace
}  // namespace qw::test

namespace qw::test {
namespace {

// The feed stands in for a terminal program: it stores nothing, and says so rather than
// take --db and ignore it.
TEST(StoreOptions, TheFeedRefusesTheStore) {
  TempDir work;
  ProcessResult run = RunProcess({{BinDir() + "/quelwick-feed", "--db", "store.db"}, work.Path(), {}, ""});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("--db is the monitor's"), std::string::npos) << run.errors;
  EXPECT_FALSE(FileExists(work / "store.db"));
}

}  // namespace
}  // namespace qw::test
