// The store: frames stored per second on one core (the whole of the store's work per
// frame: the JSON object, the row, the batched transactions), for SQLite and for a
// PostgreSQL server started here; the database's size per 100,000 frames; and a
// question for one station's last 24 hours in a database of 1,000,000 and of 10,000,000
// frames (the demo scene's frames over and over, spread over 30 days).
//
//   cmake --preset bench && cmake --build --preset bench && build-bench/bench/StoreBench
//
// The large databases are made once and kept in $TMPDIR/quelwick-bench-UID
// (store-N.db); making the one of 10,000,000 frames takes a few minutes and about 6 GB.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ax25/RawFrame.h"
#include "decode/AprsFrame.h"
#include "demo/DemoScene.h"
#include "store/PostgresStore.h"
#include "store/SqliteStore.h"
#include "store/StoreRecorder.h"
#include "testsupport/PostgresServer.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDir() { return fs::temp_directory_path() / ("quelwick-bench-" + std::to_string(getuid())); }

struct Frame {
  qw::FrameRecord record;
  qw::FrameLayers layers;
};

// The demo scene's frames as the pipeline hands them on: records with decoded layers.
const std::vector<std::unique_ptr<Frame>>& SceneFrames() {
  static const std::vector<std::unique_ptr<Frame>> frames = [] {
    std::vector<std::unique_ptr<Frame>> made;
    const qw::DemoScript scene = qw::BuildDemoScene();
    for (const auto& entry : scene.Entries()) {
      auto frame = std::make_unique<Frame>();
      if (qw::RawToFrameRecord(qw::ByteView(entry.raw.data(), entry.raw.size()), false, {}, frame->record) !=
          qw::Ax25DecodeResult::Ok)
        continue;
      if (frame->record.pid >= 0) {
        std::optional<qw::AprsFrameInput> aprs;
        if (qw::IsUiFrame(frame->record))
          aprs = qw::AprsFrameInput{{frame->record.fromCall.View(), frame->record.toCall.View()}, nullptr};
        qw::DecodeLayers(static_cast<std::uint8_t>(frame->record.pid & 0xFF), frame->record.Info(), frame->layers,
                         aprs ? &*aprs : nullptr);
      }
      made.push_back(std::move(frame));
    }
    return made;
  }();
  return frames;
}

constexpr std::int64_t kStartUs = 1'798'005'600'000'000;  // 2026-12-22 06:00 UTC
constexpr std::int64_t kThirtyDaysUs = 30 * qw::kMicrosPerDay;

// Stores `count` frames of the scene, spread evenly over `spanUs`.
void Store(qw::StoreRecorder& recorder, std::int64_t count, std::int64_t spanUs) {
  const auto& frames = SceneFrames();
  for (std::int64_t i = 0; i < count; ++i) {
    Frame& frame = *frames[static_cast<std::size_t>(i) % frames.size()];
    frame.record.received =
        qw::FromMicros(kStartUs + static_cast<std::int64_t>(static_cast<double>(i) * spanUs / count));
    recorder.Frame(frame.record, frame.layers);
  }
  recorder.Finish();
}

void SqliteFramesStored(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const fs::path path = BenchDir() / "store-write.db";
  std::error_code ignored;
  fs::create_directories(BenchDir(), ignored);
  std::uintmax_t size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix, ignored);
    std::string error;
    auto db = qw::SqliteStore::Open(path, qw::SqliteStore::Mode::Write, error);
    if (!db) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.ResumeTiming();
    qw::StoreRecorder recorder(std::move(db), {0, 0}, "bench", 1200, 300, nullptr);
    Store(recorder, count, count * 10'000);
    state.PauseTiming();
    size = fs::file_size(path, ignored);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["bytes_per_100k_frames"] = static_cast<double>(size) * 100'000 / static_cast<double>(count);
}
BENCHMARK(SqliteFramesStored)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void PostgresFramesStored(benchmark::State& state) {
  std::string why;
  qw::test::PostgresServer* server = qw::test::PostgresServer::Shared(why);
  if (server == nullptr) {
    state.SkipWithError(why.c_str());
    return;
  }
  const std::int64_t count = state.range(0);
  std::int64_t size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    const std::string conninfo = server->NewDatabase(error);
    auto db = qw::PostgresStore::Open(conninfo, qw::PostgresStore::Mode::Write, error);
    if (!db) {
      state.SkipWithError(error.c_str());
      return;
    }
    qw::PostgresStore* store = db.get();
    state.ResumeTiming();
    qw::StoreRecorder recorder(std::move(db), {0, 0}, "bench", 1200, 300, nullptr);
    Store(recorder, count, count * 10'000);
    state.PauseTiming();
    size = static_cast<std::int64_t>(store->SizeBytes());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["bytes_per_100k_frames"] = static_cast<double>(size) * 100'000 / static_cast<double>(count);
}
BENCHMARK(PostgresFramesStored)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A database of `count` frames over 30 days, made once and kept.
std::string LargeStore(std::int64_t count) {
  const fs::path path = BenchDir() / ("store-" + std::to_string(count) + ".db");
  std::error_code ignored;
  if (fs::exists(path, ignored) && !fs::exists(path.string() + ".part", ignored)) return path;
  fs::create_directories(BenchDir(), ignored);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix, ignored);
  { std::ofstream(path.string() + ".part"); }
  std::string error;
  auto db = qw::SqliteStore::Open(path, qw::SqliteStore::Mode::Write, error);
  if (!db) return {};
  qw::StoreRecorder recorder(std::move(db), {0, 0}, "bench", 1200, 300, nullptr);
  Store(recorder, count, kThirtyDaysUs);
  fs::remove(path.string() + ".part", ignored);
  return path;
}

// One station's frames of the last 24 hours of the 30 days: `call` is a busy station
// (DK5ZB: a fifth of the demo's frames) or a quiet one (DL1QW-7: a beacon now and then).
void StationLastDay(benchmark::State& state, const char* call) {
  const std::string path = LargeStore(state.range(0));
  std::string error;
  auto db = path.empty() ? nullptr : qw::SqliteStore::Open(path, qw::SqliteStore::Mode::Read, error);
  if (!db) {
    state.SkipWithError(("no database: " + error).c_str());
    return;
  }
  qw::StoreFilter filter;
  qw::ParseStationMatch(call, filter.station, error);
  filter.fromUs = kStartUs + kThirtyDaysUs - qw::kMicrosPerDay;
  std::int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    db->Frames(
        filter,
        [&](const qw::StoredFrameRow& row) {
          benchmark::DoNotOptimize(row.decoded.data());
          ++rows;
          return true;
        },
        error);
  }
  state.counters["frames_found"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(StationLastDay, busy, "DK5ZB")->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StationLastDay, quiet, "DL1QW-7")->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
