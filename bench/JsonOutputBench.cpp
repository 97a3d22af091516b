// The cost of the machine-readable output per frame, over the demo scene's frames (every
// kind): the layers decoded for the log, the JSON object written, and the frame published
// into the event stream with the JSON Lines output subscribed (its thread writing to
// /dev/null; the source held back as a capture is, so nothing is dropped). The record is filled beforehand; what is
// measured is what --json-out adds.
//
//   cmake --preset bench && cmake --build --preset bench && build-bench/bench/JsonOutputBench

#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <chrono>
#include <vector>

#include "ax25/RawFrame.h"
#include "decode/FrameLayers.h"
#include "demo/DemoScene.h"
#include "events/EventBus.h"
#include "events/FramePublisher.h"
#include "output/JsonFrame.h"
#include "output/JsonLinesOutput.h"

namespace {

const std::vector<qw::FrameRecord>& Records() {
  static const std::vector<qw::FrameRecord> records = [] {
    std::vector<qw::FrameRecord> all;
    const qw::ReceptionTime received = std::chrono::system_clock::now();
    const qw::DemoScript scene = qw::BuildDemoScene();
    for (const auto& entry : scene.Entries()) {
      all.emplace_back();
      qw::RawToFrameRecord(qw::ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, received, all.back());
    }
    return all;
  }();
  return records;
}

void Decode(const qw::FrameRecord& record, qw::FrameLayers& layers) {
  layers.Clear();
  if (record.pid >= 0) qw::DecodeLayers(static_cast<std::uint8_t>(record.pid), record.Info(), layers);
}

void LayersOnly(benchmark::State& state) {
  qw::FrameLayers layers;
  for (auto _ : state) {
    for (const qw::FrameRecord& record : Records()) {
      Decode(record, layers);
      benchmark::DoNotOptimize(layers);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(Records().size()));
}

void LayersAndObject(benchmark::State& state) {
  qw::FrameLayers layers;
  qw::JsonFrameWriter writer("bench");
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const qw::FrameRecord& record : Records()) {
      Decode(record, layers);
      bytes += writer.Frame(record, layers).size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(Records().size()));
  state.SetBytesProcessed(static_cast<long>(bytes));
}

class BenchDecoder : public qw::LayerDecoder {
 public:
  void DecodeInto(const qw::FrameRecord& record, qw::FrameLayers& layers) override { Decode(record, layers); }
};

void LayersObjectAndQueue(benchmark::State& state) {
  qw::EventBus bus;
  bus.SetHoldBack(true);
  BenchDecoder decoder;
  qw::FramePublisher publisher(bus, decoder);
  qw::JsonLinesOutput output(bus, ::open("/dev/null", O_WRONLY | O_CLOEXEC), true, "bench", "bench");
  output.Start();
  bus.Subscribe(output);
  for (auto _ : state) {
    for (const qw::FrameRecord& record : Records()) publisher.PublishParsed(record);
  }
  bus.Unsubscribe(output);
  output.Finish();
  state.counters["dropped"] = static_cast<double>(output.Dropped());
  state.SetItemsProcessed(state.iterations() * static_cast<long>(Records().size()));
}

BENCHMARK(LayersOnly);
BENCHMARK(LayersAndObject);
BENCHMARK(LayersObjectAndQueue);

}  // namespace
