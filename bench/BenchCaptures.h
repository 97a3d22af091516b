#pragma once
// The captures the whole-program benchmark reads: pcap files of link type 3 (AX.25), one
// kind of traffic each, frames 10 ms apart (a busy channel: 100 frames a second), made
// once and kept in $TMPDIR/quelwick-bench-UID as KIND-FRAMES.pcap (the mix of every frame
// kind as capture-FRAMES.pcap), so that scripts/compare-runs.sh and a profiler can read
// them too.
//
//   mix          the demo scene over and over: every frame kind
//   stations-N   N stations, each beaconing a text of its own to BEACON in turn (UI, PID F0)
//   links-N      N connections at once, each side sending I frames (N(S) counting, a line
//                of text each) in turn, an RR now and then
//   aprs         APRS only: positions, Mic-E, compressed, weather, messages, telemetry and
//                objects from 500 stations with their devices' destination calls
//   netrom       the demo scene's NET/ROM traffic (NODES broadcasts, a circuit) over and over
//   pacsat       the demo scene's PACSAT broadcast over and over

#include <pcap/pcap.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "decode/Pids.h"
#include "demo/DemoScene.h"

namespace qw::bench {

namespace fs = std::filesystem;

inline fs::path BenchDir() { return fs::temp_directory_path() / ("quelwick-bench-" + std::to_string(getuid())); }

// A call of its own for every n below 26^4 * 10 (DA0AAA, DA0AAB ...; the digit in the
// third place keeps it a valid amateur call).
inline std::string StationCall(long n) {
  std::string call = "D";
  call += static_cast<char>('A' + (n / (26L * 26 * 26 * 10)) % 26);
  call += static_cast<char>('0' + (n / (26L * 26 * 26)) % 10);
  call += static_cast<char>('A' + (n / (26L * 26)) % 26);
  call += static_cast<char>('A' + (n / 26) % 26);
  call += static_cast<char>('A' + n % 26);
  return call;
}

// Hands out the frames of one kind of traffic, one per call.
using FrameMaker = std::function<void(long index, std::vector<std::uint8_t>& raw)>;

inline void Encode(Ax25Frame frame, std::string_view info, std::vector<std::uint8_t>& raw) {
  frame.info = ByteView(info);
  std::array<std::uint8_t, 1024> buffer{};
  const std::size_t length = EncodeAx25Frame(frame, buffer);
  raw.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
}

// The frames of a script, over and over.
inline FrameMaker Looped(const DemoScript& script) {
  return [entries = script.Entries()](long index, std::vector<std::uint8_t>& raw) {
    raw = entries[static_cast<std::size_t>(index) % entries.size()].raw;
  };
}

inline FrameMaker Stations(long stations) {
  return [stations](long index, std::vector<std::uint8_t>& raw) {
    const std::string call = StationCall(index % stations);
    Ax25Frame frame = DemoScript::Frame(call, "BEACON");
    frame.type = Ax25FrameType::UI;
    frame.pid = kPidText;
    Encode(frame, call + " - QRV auf 438.300 MHz, Sysop op, QTH JO54AB\r", raw);
  };
}

inline FrameMaker Links(long links) {
  auto state = std::make_shared<std::vector<std::array<std::uint8_t, 2>>>(static_cast<std::size_t>(links));
  return [links, state](long index, std::vector<std::uint8_t>& raw) {
    const long link = index % links;
    const long turn = index / links;
    const bool fromCaller = turn % 2 == 0;
    const std::string caller = StationCall(2 * link);
    const std::string callee = StationCall(2 * link + 1);
    auto& vs = (*state)[static_cast<std::size_t>(link)];
    Ax25Frame frame = fromCaller ? DemoScript::Frame(caller, callee) : DemoScript::Frame(callee, caller);
    if (turn % 17 == 16) {  // now and then an acknowledgement
      frame.type = Ax25FrameType::RR;
      frame.nr = vs[fromCaller ? 1 : 0];
      frame.SetRole(Ax25Role::Response);
      Encode(frame, {}, raw);
      return;
    }
    frame.type = Ax25FrameType::I;
    frame.pid = kPidText;
    std::uint8_t& ns = vs[fromCaller ? 0 : 1];
    frame.ns = ns;
    frame.nr = vs[fromCaller ? 1 : 0];
    ns = (ns + 1) & 7;
    Encode(frame, "Zeile " + std::to_string(turn) + " der Verbindung " + caller + " - " + callee + ", 73\r", raw);
  };
}

inline FrameMaker Aprs() {
  struct Packet {
    std::string_view destination;
    std::string_view info;
  };
  static constexpr Packet kPackets[] = {
      {"APDW16", "!5420.00N/01008.00E-Test APRS /A=001234"},
      {"TQ4W2V", "`c51!f?>/]\"3x}="},
      {"APRS", "=/5L!!<*e7>7P[Compressed"},
      {"APU25N", "@092345z4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900wRSW"},
      {"APRS", ":WU2Z     :Testing{003"},
      {"APMI06", "T#005,199,000,255,073,123,01101001"},
      {"APRS", ";LEADER   *092345z4903.50N/07201.75W>088/036"},
      {"APOT30", ">Net on 145.500 at 20:00"},
      {"APK102", "=5230.12N/01322.45E>090/005/A=000120 Kenwood"},
  };
  return [](long index, std::vector<std::uint8_t>& raw) {
    const Packet& packet = kPackets[static_cast<std::size_t>(index) % std::size(kPackets)];
    Ax25Frame frame = DemoScript::Frame(StationCall(index % 500), packet.destination, "WIDE1-1");
    frame.type = Ax25FrameType::UI;
    frame.pid = kPidText;
    Encode(frame, packet.info, raw);
  };
}

// The maker of `kind` (see the head of this file); empty for an unknown kind.
inline FrameMaker MakerOf(const std::string& kind) {
  auto count = [&](std::string_view prefix) { return std::stol(kind.substr(prefix.size())); };
  if (kind == "mix") return Looped(BuildDemoScene());
  if (kind.starts_with("stations-")) return Stations(count("stations-"));
  if (kind.starts_with("links-")) return Links(count("links-"));
  if (kind == "aprs") return Aprs();
  if (kind == "netrom" || kind == "pacsat") {
    DemoScript script;
    if (kind == "netrom") {
      AddNetRomTraffic(script);
    } else {
      AddPacsatBroadcast(script);
    }
    return Looped(script);
  }
  return {};
}

// The capture of `frames` frames of `kind`: written once and kept; its path, empty when it
// cannot be written.
inline std::string Capture(const std::string& kind, long frames) {
  const std::string name = (kind == "mix" ? std::string("capture") : kind) + "-" + std::to_string(frames) + ".pcap";
  const fs::path path = BenchDir() / name;
  std::error_code error;
  if (fs::exists(path, error)) return path.string();
  const FrameMaker maker = MakerOf(kind);
  if (!maker) return {};
  fs::create_directories(BenchDir(), error);
  pcap_t* dead = pcap_open_dead(DLT_AX25, 65535);
  const std::string partial = path.string() + ".part";
  pcap_dumper_t* dump = dead ? pcap_dump_open(dead, partial.c_str()) : nullptr;
  if (!dump) {
    if (dead) pcap_close(dead);
    return {};
  }
  long long micros = 1'798'200'000LL * 1'000'000;  // 2026-12-25 15:20 UTC
  std::vector<std::uint8_t> raw;
  for (long i = 0; i < frames; ++i) {
    maker(i, raw);
    pcap_pkthdr header{};
    header.ts.tv_sec = static_cast<time_t>(micros / 1'000'000);
    header.ts.tv_usec = static_cast<suseconds_t>(micros % 1'000'000);
    header.caplen = header.len = static_cast<bpf_u_int32>(raw.size());
    pcap_dump(reinterpret_cast<u_char*>(dump), &header, raw.data());
    micros += 10'000;
  }
  pcap_dump_close(dump);
  pcap_close(dead);
  fs::rename(partial, path, error);
  return error ? std::string() : path.string();
}

}  // namespace qw::bench
