// Bulletin-ID lookups against stores of 10 to 100,000 bulletins: the store answers from
// its in-memory index, so a lookup costs the same whatever the number of records. For
// comparison, the search the file format suggests: every record read from the start of
// the file, one read per record, for each lookup.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive/BidStore.h"
#include "platform/File.h"
#include "platform/Vio.h"
#include "ui/ConsoleOutput.h"

namespace qw {
namespace {

std::string BidOf(std::int64_t i) { return std::to_string(100000 + i) + "DB0QWK"; }

// A directory with "BBS\BID.MON" holding `count` records, removed at the end.
class StoreDir {
 public:
  explicit StoreDir(std::int64_t count) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qw-bidbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    std::filesystem::create_directory(path_ + "/BBS");
    std::ofstream out(path_ + "/BBS/BID.MON", std::ios::binary);
    for (std::int64_t i = 0; i < count; ++i) {
      const BidRecord record = BidStore::MakeRecord(ShortText(BidOf(i)));
      out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
  }
  ~StoreDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Looks up a known ID and an unknown one per iteration.
void BM_FindBid(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  StoreDir dir(count);
  Vio vio(25);
  ConsoleOutput out(vio);
  BidStore store(out, dir.Path());
  store.OpenBidStore();
  std::int64_t i = 0;
  for (auto _ : state) {
    const ShortText known(BidOf(i % count));
    const ShortText unknown(BidOf(count + i % 1000));
    benchmark::DoNotOptimize(store.FindBid(known));
    benchmark::DoNotOptimize(store.FindBid(unknown));
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FindBid)->Arg(10)->Arg(1000)->Arg(100000);

// Opening the store: every record read once into memory.
void BM_OpenBidStore(benchmark::State& state) {
  StoreDir dir(state.range(0));
  Vio vio(25);
  ConsoleOutput out(vio);
  for (auto _ : state) {
    BidStore store(out, dir.Path());
    store.OpenBidStore();
    benchmark::DoNotOptimize(store.RecordCount());
    store.CloseBidStore();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenBidStore)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

// The record-by-record search of the file for an unknown ID (the worst case).
void BM_SequentialFileSearch(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  StoreDir dir(count);
  File file;
  file.OpenRead(dir.Path() + "/BBS/BID.MON");
  const BidRecord wanted = BidStore::MakeRecord(ShortText(BidOf(count + 1)));
  for (auto _ : state) {
    file.Seek(0, SeekOrigin::Begin);
    BidRecord record{};
    bool found = false;
    for (;;) {
      std::size_t got = 0;
      if (file.Read(record.data(), record.size(), got) != kNoError || got < record.size()) break;
      if (record[0] == wanted[0] &&
          std::equal(record.begin() + 1, record.begin() + 1 + record[0], wanted.begin() + 1)) {
        found = true;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SequentialFileSearch)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qw
