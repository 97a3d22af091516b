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
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BenchCaptures.h"

namespace {

namespace fs = std::filesystem;

using qw::bench::BenchDir;
using qw::bench::Capture;

fs::path BuildDir() {
  // The benchmark lies in build-bench/bench, the programs in build-bench/app.
  std::error_code ignored;
  return fs::read_symlink("/proc/self/exe", ignored).parent_path().parent_path();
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
double TsharkRate(const std::string& kind, long frames, bool detail) {
  static std::map<std::tuple<std::string, long, bool>, double> rates;
  const auto key = std::make_tuple(kind, frames, detail);
  if (auto found = rates.find(key); found != rates.end()) return found->second;
  double best = 0;
  const std::string capture = Capture(kind, frames);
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

// How a row runs the monitor.
struct Run {
  std::string kind = "mix";  // the capture (BenchCaptures.h)
  std::string settings;      // the settings file; empty: none (every setting at its default)
  std::vector<std::string> arguments;
  // Every run after the first starts where the one before ended (its files kept): a
  // restart.
  bool restart = false;
};

// One whole run of the monitor per iteration on the capture of `frames` frames of the
// row's kind, in a directory that holds nothing but the row's settings file.
void RunMonitor(benchmark::State& state, long frames, const Run& row) {
  const std::string& settings = row.settings;
  const std::string capture = Capture(row.kind, frames);
  if (capture.empty()) {
    state.SkipWithError("cannot write the capture");
    return;
  }
  const fs::path work = BenchDir() / "run";
  std::vector<std::string> argv{(BuildDir() / "app" / "quelwick").string(), "--source", "pcap:" + capture};
  argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
  long peakKb = 0;
  double cpuSeconds = 0;
  double wallSeconds = 0;
  bool first = true;
  for (auto _ : state) {
    std::error_code error;
    if (first || !row.restart) {
      fs::remove_all(work, error);
      fs::create_directories(work, error);
    }
    first = false;
    if (!settings.empty()) {
      if (std::FILE* ini = std::fopen((work / "Moni.Ini").c_str(), "wb")) {
        std::fputs(settings.c_str(), ini);
        std::fclose(ini);
      }
    }
    const auto start = std::chrono::steady_clock::now();
    const ChildRun run = RunChild(argv, work);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
  state.counters["wall_per_cpu"] = wallSeconds / cpuSeconds;
  if (const double summary = TsharkRate(row.kind, frames, false); summary > 0) {
    state.counters["tshark_per_s"] = summary;
    state.counters["x_tshark"] = perSecond / summary;
  }
  if (const double detail = TsharkRate(row.kind, frames, true); detail > 0) {
    state.counters["tshark_V_per_s"] = detail;
    state.counters["x_tshark_V"] = perSecond / detail;
  }
}

// Every setting at its default (broadcast reception, display of every frame, tones).
void Defaults(benchmark::State& state) { RunMonitor(state, state.range(0), {}); }

// The spies and the mail-spy capture on as well: the cost per frame must stay flat
// as the run grows.
void SpyAndMailSpy(benchmark::State& state) {
  RunMonitor(state, state.range(0), {.settings = "Spy=true\r\nMailSpy=true\r\n"});
}

// The costs of the outputs and displays that are off by default, each on its own.
void JsonOut(benchmark::State& state) { RunMonitor(state, state.range(0), {.arguments = {"--json-out", "/dev/null"}}); }
// The store: every frame into an SQLite file in the run's directory (new each run).
void Store(benchmark::State& state) { RunMonitor(state, state.range(0), {.arguments = {"--db", "store.db"}}); }
void ShowBad(benchmark::State& state) { RunMonitor(state, state.range(0), {.settings = "ShowBad=true\r\n"}); }
// Without the heard list (on by default): the defaults less its cost.
void HeardOff(benchmark::State& state) { RunMonitor(state, state.range(0), {.settings = "HeardMax=0\r\n"}); }

// A busy channel, one kind of traffic at a time (BenchCaptures.h), default settings but
// where the row says.
void Traffic(benchmark::State& state, const Run& row) { RunMonitor(state, state.range(0), row); }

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
BENCHMARK(JsonOut)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Store)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShowBad)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HeardOff)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_CAPTURE(Traffic, stations_1000, Run{.kind = "stations-1000"})
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(Traffic, links_100_spy, Run{.kind = "links-100", .settings = "Spy=true\r\n"})
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(Traffic, links_1000_spy, Run{.kind = "links-1000", .settings = "Spy=true\r\n"})
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(Traffic, aprs, Run{.kind = "aprs"})
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(Traffic, netrom, Run{.kind = "netrom"})
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(Traffic, pacsat, Run{.kind = "pacsat"})
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// A million stations in the heard list, kept in HEARD.DAT: the second and third runs
// start by loading the list the run before left.
BENCHMARK_CAPTURE(Traffic, heard_1000000,
                  Run{.kind = "stations-1000000",
                      .settings = "HeardMax=1000000\r\nHeardFiles=true\r\n",
                      .restart = true})
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
