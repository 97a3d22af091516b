// The frame record of a raw frame: filled straight from the decoded AX.25 frame, against
// the road the monitor took before, which formatted the frame's header text and parsed
// it back. Both over the demo scene's frames, once each per iteration.
//
//   cmake --preset bench && cmake --build --preset bench && build-bench/bench/RecordBench

#include <benchmark/benchmark.h>

#include <chrono>

#include "ax25/RawFrame.h"
#include "decode/MonitorHeader.h"
#include "demo/DemoScene.h"

namespace {

const qw::DemoScript& Scene() {
  static const qw::DemoScript scene = qw::BuildDemoScene();
  return scene;
}

void RecordFromRawFrame(benchmark::State& state) {
  qw::FrameRecord record;
  const qw::ReceptionTime received = std::chrono::system_clock::now();
  for (auto _ : state) {
    for (const auto& entry : Scene().Entries()) {
      qw::RawToFrameRecord(qw::ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, received, record);
      benchmark::DoNotOptimize(record);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(Scene().Entries().size()));
}

// The same, then the header text built and parsed into a second record, as every raw
// frame was handled before the record carried its numbers.
void RecordThroughHeaderText(benchmark::State& state) {
  qw::FrameRecord record;
  qw::FrameRecord parsed;
  const qw::ReceptionTime received = std::chrono::system_clock::now();
  for (auto _ : state) {
    for (const auto& entry : Scene().Entries()) {
      qw::RawToFrameRecord(qw::ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, received, record);
      record.HeaderChanged();
      qw::ParseMonitorHeader(record.Header(), parsed);
      benchmark::DoNotOptimize(parsed);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(Scene().Entries().size()));
}

BENCHMARK(RecordFromRawFrame);
BENCHMARK(RecordThroughHeaderText);

}  // namespace
