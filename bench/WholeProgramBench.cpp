// The whole monitor on a long replayed capture of every frame kind the demo scene
// holds, in line mode with its output going to /dev/null: frames per second and the
// peak memory of the process.
//
//   cmake --preset bench && cmake --build --preset bench && build-bench/bench/WholeProgramBench

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ax25/RawFrame.h"
#include "demo/DemoScene.h"
#include "link/ReplayRecorder.h"

namespace {

constexpr int kCopies = 4000;

std::string ProgramPath() {
  // The benchmark lies in build-bench/bench, the program in build-bench/app.
  std::error_code ignored;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ignored);
  return (self.parent_path().parent_path() / "app" / "quelwick").string();
}

// A replay file of the demo scene's frames, `kCopies` times over; returns the frame count.
long WriteCapture(const std::string& path) {
  qw::DemoScript scene = qw::BuildDemoScene();
  std::vector<std::uint8_t> once;
  long frames = 0;
  qw::FrameRecord frame;
  for (const auto& entry : scene.Entries()) {
    qw::ByteView raw(entry.raw.data(), entry.raw.size());
    if (qw::RawToFrameRecord(raw, entry.modulo128, qw::ReceptionTime{}, frame) !=
        qw::Ax25DecodeResult::Ok)
      continue;
    std::uint8_t record[qw::ReplayRecorder::kMaxRecord];
    std::size_t n = qw::ReplayRecorder::EncodeRecord(frame.Header(), frame.Info(), record);
    once.insert(once.end(), record, record + n);
    ++frames;
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  for (int i = 0; i < kCopies; ++i) std::fwrite(once.data(), 1, once.size(), out);
  std::fclose(out);
  return frames * kCopies;
}

void WholeProgramReplay(benchmark::State& state) {
  std::string dir = std::filesystem::temp_directory_path() / "quelwick-bench";
  std::filesystem::create_directories(dir);
  std::string capture = dir + "/capture.rpl";
  long frames = WriteCapture(capture);
  // Tones off: with Beep on the program ends with its end tune, 1.16 s of tones and
  // pauses that would count here as time spent on frames. The program keeps the
  // setting when it writes the file back at its end.
  if (std::FILE* ini = std::fopen((dir + "/Moni.Ini").c_str(), "wb")) {
    std::fputs("Beep=false\r\n", ini);
    std::fclose(ini);
  }
  std::string program = ProgramPath();
  long peakKb = 0;
  for (auto _ : state) {
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      if (chdir(dir.c_str()) != 0) _exit(126);
      std::string source = "replay:" + capture;
      execl(program.c_str(), program.c_str(), "--source", source.c_str(), "--rate", "0", nullptr);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("quelwick did not end with 0");
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}

BENCHMARK(WholeProgramReplay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
