// The whole monitor on a long capture of every frame kind the demo scene holds (a pcap
// file of link type 3, as a TNC's traffic recorded by Wireshark), in line mode with its
// output going to /dev/null: frames per second of CPU time (one core), the cost per
// frame and the peak memory of the process. When tshark is installed, `tshark -r` and
// `tshark -r -V` read the same file in the same run, and the rows give the ratios.
//
//   cmake --preset bench && cmake --build --preset bench && build-bench/bench/WholeProgramBench
//
// Every run starts in an empty directory, so that the settings file, the archive and
// the spy files of one run do not change the next. The capture files stay in
// $TMPDIR/quelwick-bench-UID (capture-N.pcap, N frames) for profiling by hand, e.g.
//   valgrind --tool=callgrind build-bench/app/quelwick --source pcap:/tmp/quelwick-bench-0/capture-100000.pcap

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pcap/pcap.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "demo/DemoScene.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDir() { return fs::temp_directory_path() / ("quelwick-bench-" + std::to_string(getuid())); }

fs::path BuildDir() {
  // The benchmark lies in build-bench/bench, the programs in build-bench/app.
  std::error_code ignored;
  return fs::read_symlink("/proc/self/exe", ignored).parent_path().parent_path();
}

// A capture of `frames` frames: the demo scene's raw frames over and over, 10 ms apart
// (a busy channel: every second of capture time holds 100 frames). Written once and
// kept; returns its path, empty when it cannot be written.
std::string Capture(long frames) {
  const fs::path path = BenchDir() / ("capture-" + std::to_string(frames) + ".pcap");
  std::error_code error;
  if (fs::exists(path, error)) return path.string();
  fs::create_directories(BenchDir(), error);
  const qw::DemoScript scene = qw::BuildDemoScene();
  pcap_t* dead = pcap_open_dead(DLT_AX25, 65535);
  const std::string partial = path.string() + ".part";
  pcap_dumper_t* dump = dead ? pcap_dump_open(dead, partial.c_str()) : nullptr;
  if (!dump) {
    if (dead) pcap_close(dead);
    return {};
  }
  long long micros = 1'798'200'000LL * 1'000'000;  // 2026-12-25 15:20 UTC
  const auto& entries = scene.Entries();
  for (long i = 0; i < frames; ++i) {
    const auto& raw = entries[static_cast<std::size_t>(i) % entries.size()].raw;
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

struct ChildRun {
  bool ok = false;
  double cpuSeconds = 0;  // user and system time of the child
  long peakKb = 0;
};

// Runs `argv` in `dir` with stdin, stdout and stderr on /dev/null.
ChildRun RunChild(const std::vector<std::string>& argv, const fs::path& dir) {
  ChildRun run;
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peakKb = usage.ru_maxrss;
  return run;
}

bool TsharkInstalled() {
  static const bool installed = [] { return RunChild({"tshark", "--version"}, fs::temp_directory_path()).ok; }();
  return installed;
}

// tshark's frames per second of CPU time on the capture of `frames` frames, summary
// (`tshark -r`) or full decode (`tshark -r -V`): the best of three runs, measured once
// per run of the benchmark; 0 without tshark.
double TsharkRate(long frames, bool detail) {
  static std::map<std::pair<long, bool>, double> rates;
  const auto key = std::make_pair(frames, detail);
  if (auto found = rates.find(key); found != rates.end()) return found->second;
  double best = 0;
  const std::string capture = Capture(frames);
  if (TsharkInstalled() && !capture.empty()) {
    std::vector<std::string> argv{"tshark", "-r", capture};
    if (detail) argv.push_back("-V");
    for (int i = 0; i < 3; ++i) {
      const ChildRun run = RunChild(argv, fs::temp_directory_path());
      if (run.ok && run.cpuSeconds > 0) best = std::max(best, static_cast<double>(frames) / run.cpuSeconds);
    }
  }
  rates[key] = best;
  return best;
}

// One whole run of the monitor per iteration on the capture of `frames` frames, in a
// directory that holds nothing but a settings file of `settings` (no file: every setting
// at its default).
void RunMonitor(benchmark::State& state, long frames, const std::string& settings,
                const std::vector<std::string>& extraArguments) {
  const std::string capture = Capture(frames);
  if (capture.empty()) {
    state.SkipWithError("cannot write the capture");
    return;
  }
  const fs::path work = BenchDir() / "run";
  std::vector<std::string> argv{(BuildDir() / "app" / "quelwick").string(), "--source", "pcap:" + capture};
  argv.insert(argv.end(), extraArguments.begin(), extraArguments.end());
  long peakKb = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    std::error_code error;
    fs::remove_all(work, error);
    fs::create_directories(work, error);
    if (!settings.empty()) {
      if (std::FILE* ini = std::fopen((work / "Moni.Ini").c_str(), "wb")) {
        std::fputs(settings.c_str(), ini);
        std::fclose(ini);
      }
    }
    const ChildRun run = RunChild(argv, work);
    if (!run.ok) {
      state.SkipWithError("quelwick did not end with 0");
      return;
    }
    state.SetIterationTime(run.cpuSeconds);
    cpuSeconds += run.cpuSeconds;
    peakKb = std::max(peakKb, run.peakKb);
  }
  const double perSecond = static_cast<double>(frames) * static_cast<double>(state.iterations()) / cpuSeconds;
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["frames_per_s"] = perSecond;
  state.counters["us_per_frame"] = 1e6 / perSecond;
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
  if (const double summary = TsharkRate(frames, false); summary > 0) {
    state.counters["tshark_per_s"] = summary;
    state.counters["x_tshark"] = perSecond / summary;
  }
  if (const double detail = TsharkRate(frames, true); detail > 0) {
    state.counters["tshark_V_per_s"] = detail;
    state.counters["x_tshark_V"] = perSecond / detail;
  }
}

// Every setting at its default (broadcast reception, display of every frame, tones).
void Defaults(benchmark::State& state) { RunMonitor(state, state.range(0), {}, {}); }

// The spies and the mail-spy capture on as well: the cost per frame must stay flat
// as the run grows.
void SpyAndMailSpy(benchmark::State& state) { RunMonitor(state, state.range(0), "Spy=true\r\nMailSpy=true\r\n", {}); }

// The costs of the outputs and displays that are off by default, each on its own.
void JsonOut(benchmark::State& state) { RunMonitor(state, state.range(0), {}, {"--json-out", "/dev/null"}); }
void ShowBad(benchmark::State& state) { RunMonitor(state, state.range(0), "ShowBad=true\r\n", {}); }
// Without the heard list (on by default): the defaults less its cost.
void HeardOff(benchmark::State& state) { RunMonitor(state, state.range(0), "HeardMax=0\r\n", {}); }

BENCHMARK(Defaults)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(SpyAndMailSpy)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(JsonOut)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShowBad)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HeardOff)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
