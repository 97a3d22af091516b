// quelwick: the packet-radio traffic monitor.
//
// Started without arguments it probes the FlexPacket/2 monitor pipe, then the GP/2
// pipes, attaches, and shows and captures frames until a key ends it. --source runs a
// frame source in-process instead.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "events/EventBus.h"
#include "monitor/Monitor.h"
#include "monitor/OutputSpec.h"
#include "monitor/ServiceConfig.h"
#include "monitor/SourceArguments.h"
#include "monitor/SourceSpec.h"
#include "monitor/StationService.h"
#include "monitor/VersionText.h"
#include "platform/ConsoleBackend.h"
#include "platform/LineModeBackend.h"
#include "platform/ServiceBackend.h"
#include "serve/PcapWriter.h"
#include "sources/SourceReader.h"
#include "store/QueryCommand.h"

namespace {

constexpr std::string_view kUsage =
    "usage: quelwick [--source SOURCE[@PORTS][=NAME] ... [--rate N] [--loop|--once] [--pcap-out FILE]]\n"
    "                [--json-out FILE|-] [--mqtt-out URL] [--mqtt-login FILE] [--name NAME]\n"
    "                [--db STORE] [--service] [--config FILE]\n"
    "       quelwick query [--db STORE] [FILTER...] [--format lines|json|pcap] (quelwick query --help)\n"
    "\n"
    "Without options Quelwick attaches to the monitor pipe of FlexPacket/2 or GP/2\n"
    "(served on Linux by quelwick-feed). With --source it reads frames itself:\n";

void PrintUsage(std::FILE* to) {
  std::fputs(std::string(kUsage).c_str(), to);
  std::fputs(std::string(qw::SourceFormsHelp()).c_str(), to);
  std::fputs(
      "\n  --source may be given several times: each source is a port of the monitor\n"
      "              (the first port 1, the next port 2, ...); SOURCE@N gives a source of N\n"
      "              radio ports (KISS, AGW) N port numbers, SOURCE=NAME names its ports\n"
      "              (letters, digits, - _ .), as in --source kiss-tcp:127.0.0.1:8001=2m\n"
      "  --rate N    frames per second from the source (0: as fast as it delivers;\n"
      "              the demo defaults to 4)\n"
      "  --loop      start the demo, replay or capture again at its end (the demo loops\n"
      "              by default)\n"
      "  --once      play the demo once\n"
      "  --pcap-out FILE\n"
      "              record every raw frame of the source into FILE (pcap, link type 3:\n"
      "              AX.25), which Wireshark and tshark open\n"
      "  --version   print the version\n",
      to);
  std::fputs(std::string(qw::OutputOptionsHelp()).c_str(), to);
  std::fputs(
      "  --db STORE  keep every frame in STORE: an SQLite file, or postgresql://HOST[:PORT]/NAME\n"
      "              (default: the Store setting of Moni.Ini; StoreDays, StoreMaxMB limit it)\n"
      "  --service   run as an unattended service: no screen, no text on stdout; what the\n"
      "              monitor window would say goes to stderr for the journal; the sources and\n"
      "              outputs come from /etc/quelwick/quelwick.conf (or --config)\n"
      "  --config FILE\n"
      "              read the sources, outputs and working directory from FILE (TOML,\n"
      "              quelwick.conf(5)); options on the command line are applied after it\n",
      to);
}

// --service and --config FILE, looked for before the other options: the configuration's
// options are taken first, so that the command line's come after them.
struct ServiceChoice {
  bool service = false;
  std::string config;
};

ServiceChoice FindServiceChoice(int argc, char** argv) {
  ServiceChoice choice;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--service") choice.service = true;
    if (arg == "--config" && i + 1 < argc) choice.config = argv[++i];
  }
  if (choice.service && choice.config.empty()) choice.config = std::string(qw::kServiceConfigPath);
  return choice;
}

// Reads the configuration into `arguments` and moves to its working directory; false with
// the message for the user.
bool ApplyConfig(const std::string& path, qw::SourceArguments& arguments, std::string& error) {
  qw::ServiceConfig config;
  if (!qw::LoadServiceConfig(path, config, error) || !qw::TakeConfigArguments(config, path, arguments, error))
    return false;
  if (!config.workingDirectory.empty() && ::chdir(config.workingDirectory.c_str()) != 0) {
    error = "cannot work in " + config.workingDirectory + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The event stream's notices on stderr: while JSON takes stdout, and once the screen
// has ended.
class NoticesToStderr : public qw::EventSubscriber {
 public:
  // `mark`: the journal's priority in front of each line ("<4>" in the service), or "".
  explicit NoticesToStderr(const char* mark) : mark_(mark) {}
  void OnNotice(const qw::NoticeEvent& event) override {
    const std::string_view line = event.line;
    std::fprintf(stderr, "%squelwick:%s%.*s\n", mark_, line.starts_with(' ') ? "" : " ", static_cast<int>(line.size()),
                 line.data());
  }

 private:
  const char* mark_;
};

// Hands each frame to the recorder under a lock of its own: the readers of several
// sources record into the one file.
class SharedTap : public qw::FrameTap {
 public:
  explicit SharedTap(qw::FrameTap& next) : next_(next) {}
  void OnFrame(const qw::FrameRecord& frame) override {
    std::lock_guard hold(mutex_);
    next_.OnFrame(frame);
  }

 private:
  qw::FrameTap& next_;
  std::mutex mutex_;
};

}  // namespace

int main(int argc, char** argv) {
  // Questions to the store of the past: a command of its own.
  if (argc > 1 && std::string_view(argv[1]) == "query")
    return qw::RunQuery(std::vector<std::string>(argv + 2, argv + argc));
  qw::SourceArguments arguments;
  const ServiceChoice service = FindServiceChoice(argc, argv);
  // In the service, what goes to stderr is read by the journal: errors are marked as such.
  const char* const errorMark = service.service ? "<3>" : "";
  if (!service.config.empty()) {
    std::string error;
    if (!ApplyConfig(service.config, arguments, error)) {
      std::fprintf(stderr, "%squelwick: %s\n", errorMark, error.c_str());
      return 2;
    }
  }
  qw::ArgumentList args(argc, argv);
  while (args.Next()) {
    const std::string_view arg = args.Current();
    std::string error;
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    } else if (arg == "--version") {
      std::fputs(qw::VersionText("quelwick").c_str(), stdout);
      return 0;
    } else if (arg == "--service") {
      // Taken before the loop.
    } else if (arg == "--config") {
      std::string_view path;
      if (!args.Value(path, error)) {
        std::fprintf(stderr, "%squelwick: %s\n", errorMark, error.c_str());
        return 2;
      }
    } else if (arg == "--once") {
      arguments.options.loop = false;
      arguments.loopGiven = true;
    } else if (const qw::SourceOption taken = qw::TakeSourceOption(args, arguments, error);
               taken == qw::SourceOption::kBad) {
      std::fprintf(stderr, "%squelwick: %s\n", errorMark, error.c_str());
      return 2;
    } else if (taken == qw::SourceOption::kNotSourceOption) {
      std::fprintf(stderr, "%squelwick: unknown argument '%s'\n", errorMark, std::string(arg).c_str());
      PrintUsage(stderr);
      return 2;
    }
  }
  const std::string& pcapOut = arguments.pcapOut;

  if (!pcapOut.empty() && arguments.sources.empty()) {
    std::fprintf(stderr, "%squelwick: --pcap-out needs --source (the terminal programs' pipes carry no raw frames)\n",
                 errorMark);
    return 2;
  }
  std::string error;
  // The run's event stream: the monitor publishes into it, the outputs consume it.
  qw::EventBus events;
  std::unique_ptr<qw::MachineOutput> output = qw::OpenMachineOutput(arguments, events, error);
  if (!output && !error.empty()) {
    std::fprintf(stderr, "%squelwick: %s\n", errorMark, error.c_str());
    return 2;
  }
  // JSON on stdout takes the place of the screen: the monitor writes its text nowhere,
  // and what the output has to tell goes to stderr.
  const bool jsonOnStdout = arguments.jsonOut == "-";
  // In the service they are warnings for the journal.
  const char* const warningMark = service.service ? "<4>" : "";
  NoticesToStderr toStderr(warningMark);
  qw::MonitorOptions options;
  options.events = &events;
  options.output = output.get();
  options.receiver = qw::ReceiverName(arguments);
  qw::StationService station(output.get());
  if (service.service) options.service = &station;
  options.store = arguments.db;
  if (output && jsonOnStdout) {
    options.noticesElsewhere = true;
    events.Subscribe(toStderr);
  }
  // Outlive the monitor's run, and so the readers that record into them.
  qw::PcapWriter recorder;
  SharedTap sharedRecorder(recorder);
  if (!pcapOut.empty()) {
    for (const qw::SourceChoice& source : arguments.sources) {
      if (!source.form.starts_with("replay:")) continue;
      if (arguments.sources.size() == 1)
        std::fprintf(stderr, "%squelwick: a replay file holds header texts, not raw frames: %s stays empty\n",
                     warningMark, pcapOut.c_str());
      else
        std::fprintf(stderr, "%squelwick: a replay file holds header texts, not raw frames: %s has none of %s\n",
                     warningMark, pcapOut.c_str(), source.form.c_str());
    }
    if (!recorder.Open(pcapOut, error)) {
      std::fprintf(stderr, "%squelwick: %s\n", errorMark, error.c_str());
      return 2;
    }
  }
  // Several readers record into the one file each under the tap's lock.
  qw::FrameTap* tap = pcapOut.empty()                ? nullptr
                      : arguments.sources.size() > 1 ? static_cast<qw::FrameTap*>(&sharedRecorder)
                                                     : &recorder;
  for (const qw::SourceChoice& source : arguments.sources) {
    qw::SourceOptions sourceOptions = arguments.options;
    if (source.form == "demo") {
      if (!arguments.rateGiven) sourceOptions.framesPerSecond = 4;
      if (!arguments.loopGiven) sourceOptions.loop = true;
    }
    // Each source is opened here, so that a bad one is reported before the screen starts.
    auto opened =
        std::make_shared<std::unique_ptr<qw::FrameSource>>(qw::OpenFrameSource(source.form, sourceOptions, error));
    if (!*opened) {
      std::fprintf(stderr, "%squelwick: %s\n", errorMark, error.c_str());
      return 2;
    }
    qw::MonitorSource monitored;
    monitored.name = source.form;
    monitored.portName = source.name;
    monitored.ports = source.ports;
    monitored.live = (*opened)->Live();
    monitored.open = [opened, tap](const qw::LinkReaderContext& context) -> std::unique_ptr<qw::LinkReader> {
      auto reader = std::make_unique<qw::SourceReader>(std::move(*opened), context);
      reader->SetTap(tap);
      return reader;
    };
    options.sources.push_back(std::move(monitored));
  }

  int code = 0;
  {
    std::unique_ptr<qw::ConsoleBackend> backend;
    if (service.service) {
      // No screen, no keys: the monitor window's text goes nowhere, its messages to stderr.
      const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      const int noKeys = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      backend = std::make_unique<qw::ServiceBackend>(nowhere, noKeys, STDERR_FILENO);
    } else if (jsonOnStdout) {
      const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      backend = std::make_unique<qw::LineModeBackend>(nowhere, STDIN_FILENO, STDERR_FILENO);
    } else {
      backend = qw::OpenConsoleBackend();
    }
    qw::Monitor monitor(*backend);
    code = monitor.Main(options);
  }
  // The outputs write and send what waits; what they still have to tell goes to stderr,
  // after the screen has ended.
  if (output) {
    events.Subscribe(toStderr);
    output->Finish();
    events.PublishNotices();
  }
  // After the screen has ended, so that the message stays visible.
  if (!pcapOut.empty() && !recorder.Close()) {
    std::fprintf(stderr, "%squelwick: %s\n", errorMark, recorder.Error().c_str());
    if (code == 0) code = 1;
  }
  return code;
}
