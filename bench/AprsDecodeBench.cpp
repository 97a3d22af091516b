// The APRS decoder per packet, by data type: what an APRS channel adds to the cost of a
// frame (decoding into the result the reader keeps, the device looked up by tocall).

#include <benchmark/benchmark.h>

#include <string_view>

#include "aprs/Aprs.h"
#include "aprs/AprsTelemetryStore.h"

namespace {

struct Packet {
  std::string_view destination;
  std::string_view info;
};

constexpr Packet kPackets[] = {
    {"APDW16", "!5420.00N/01008.00E-Test APRS /A=001234"},
    {"TQ4W2V", "`c51!f?>/]\"3x}="},
    {"APRS", "=/5L!!<*e7>7P[Compressed"},
    {"APU25N", "@092345z4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900wRSW"},
    {"APRS", ":WU2Z     :Testing{003"},
    {"APRS", "T#005,199,000,255,073,123,01101001"},
    {"APRS", ";LEADER   *092345z4903.50N/07201.75W>088/036"},
    {"T2SP0W", "`(_fn\"Oj/`Mobile |!!!!!\"!#!$!%!&|_%"},
    {"APRS", "$ULTW0031003702CE0069----000086A00001----011901CC00000005"},
    {"APRS", "X1J4 TNC !4903.50N/07201.75W-late"},
};

void BM_DecodeAprs(benchmark::State& state) {
  const Packet& packet = kPackets[state.range(0)];
  qw::AprsTelemetryStore store;
  qw::AprsResult result;
  for (auto _ : state) {
    qw::DecodeAprsInto(qw::ByteView(packet.info), {"N0CALL-1", packet.destination}, &store, result);
    benchmark::DoNotOptimize(result.latitude);
  }
  state.SetLabel(std::string(packet.info.substr(0, 12)));
}
BENCHMARK(BM_DecodeAprs)->DenseRange(0, static_cast<int>(std::size(kPackets)) - 1);

}  // namespace
