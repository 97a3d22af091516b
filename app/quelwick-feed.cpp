// quelwick-feed: stands in for the packet terminal program. It serves the FlexPacket/2
// monitor pipe, or with --gp2 the two GP/2 monitor pipes in either record format, from a
// frame source, so that a quelwick started on its own attaches to it.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/FlexPacketReader.h"
#include "monitor/OutputSpec.h"
#include "monitor/SourceArguments.h"
#include "monitor/SourceSpec.h"
#include "monitor/VersionText.h"
#include "platform/PipePath.h"
#include "platform/PipeServer.h"
#include "platform/Signals.h"
#include "serve/FlexPacketServer.h"
#include "serve/Gp2Server.h"
#include "serve/PcapWriter.h"
#include "sources/MergedSource.h"

namespace {

constexpr int kAcceptLookMs = 200;

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: quelwick-feed [--source SOURCE[@PORTS][=NAME] ...] [--rate N] [--loop] [--pcap-out FILE]\n"
               "                    [--mode byte|message | --gp2 1|2]\n"
               "                    [--json-out FILE|-] [--mqtt-out URL] [--mqtt-login FILE] [--name NAME]\n"
               "\n"
               "Serves the FlexPacket/2 monitor pipe %s (a Unix socket in the pipe folder:\n"
               "$QUELWICK_PIPE_DIR, else $XDG_RUNTIME_DIR/quelwick, else /tmp/quelwick-<uid>) with the\n"
               "frames of SOURCE (default: demo), then ends the connection. Sources:\n",
               std::string(qw::kFlexPacketPipeName).c_str());
  std::fputs(std::string(qw::SourceFormsHelp()).c_str(), to);
  std::fputs(
      "\n  --rate N    frames per second (0: as fast as the reader takes them; default 4)\n"
      "  --loop      start the source again at its end\n"
      "  --pcap-out FILE\n"
      "              record every raw frame of the source into FILE (pcap, link type 3:\n"
      "              AX.25), which Wireshark and tshark open\n"
      "  --mode M    byte (default) or message pipe\n"
      "  --gp2 V     serve the GP/2 pipes \\PIPE\\GP\\MONITOR\\CMD and \\PIPE\\GP\\MONITOR\\DATA\n"
      "              instead, in record format V: 1 (byte pipes) or 2 (message pipes; frames\n"
      "              without information bytes only go here)\n"
      "  --version   print the version\n",
      to);
  std::fputs(std::string(qw::OutputOptionsHelp()).c_str(), to);
}

// The FlexPacket/2 pipe with the interface the serving loop uses.
class FlexPacketPipe {
 public:
  explicit FlexPacketPipe(qw::PipeServer& pipe) : pipe_(pipe), server_(pipe) {}
  qw::OsCode Accept(int timeoutMs) { return pipe_.Accept(timeoutMs); }
  bool HasClient() const { return pipe_.HasClient(); }
  qw::OsCode Serve(const qw::FrameRecord& frame) { return server_.Serve(frame); }
  void Disconnect() { pipe_.Disconnect(); }
  void Close() { pipe_.Close(); }

 private:
  qw::PipeServer& pipe_;
  qw::FlexPacketServer server_;
};

// Shows the source's notices on stderr.
void PrintNotice(std::string_view line) {
  std::fprintf(stderr, "quelwick-feed:%s%.*s\n", line.starts_with(' ') ? "" : " ", static_cast<int>(line.size()),
               line.data());
}

// The source's notices and the event stream's go to stderr; the frames the source left
// out go into the event stream (the machine-readable output takes them).
class StderrNotices : public qw::SourceNotices, public qw::EventSubscriber {
 public:
  explicit StderrNotices(qw::OutputTap* publisher) : publisher_(publisher) {}
  void SetPublisher(qw::OutputTap* publisher) { publisher_ = publisher; }
  void OnSourceNotice(std::string_view line) override { PrintNotice(line); }
  void OnMalformed(const qw::MalformedFrame& frame) override {
    if (publisher_ != nullptr) publisher_->OnMalformed(frame);
  }
  void OnNotice(const qw::NoticeEvent& event) override { PrintNotice(event.line); }

 private:
  qw::OutputTap* publisher_;
};

// Serves the source's frames to one monitor after another until the source ends, then
// ends the connection: the monitor reads what was written, then learns that the server
// has gone. Every frame goes to `tap` first (recording). A frame of a file source waits
// for a monitor; a live source's frames are received and recorded all the time, and
// those that come while no monitor is attached are seen by nobody, as on the air.
template <typename Server>
void ServeFrames(Server& server, qw::FrameSource& frames, qw::FrameTap* tap) {
  const bool live = frames.Live();
  bool waitTold = false;  // the user knows that a file source waits for a monitor
  auto attach = [&](int timeoutMs) {
    if (server.Accept(timeoutMs) != qw::kNoError) return;
    std::fprintf(stderr, "quelwick-feed: monitor attached\n");
    waitTold = false;
  };
  qw::FrameRecord frame;
  bool pending = false;  // a frame read from the source waits for a client
  while (!qw::TerminationRequested()) {
    if (!server.HasClient() && !live && !waitTold) {
      // Nothing is read from a capture or the demo (so nothing recorded or published)
      // until a monitor takes the frames.
      std::fprintf(stderr,
                   "quelwick-feed: waiting for a monitor to attach; the source is read (and its frames recorded "
                   "and published) only while one is attached\n");
      waitTold = true;
    }
    if (!server.HasClient()) attach(live ? 0 : kAcceptLookMs);
    if (!server.HasClient() && !live) continue;
    if (!pending) {
      if (frames.Next(frame) != qw::FrameSource::Result::Frame) break;
      if (tap) tap->OnFrame(frame);
      pending = true;
      // A monitor that attached while the frame was awaited gets it.
      if (!server.HasClient()) attach(0);
    }
    if (!server.HasClient()) {
      pending = false;
      continue;
    }
    qw::OsCode code = server.Serve(frame);
    if (code == qw::kNoError) {
      pending = false;
    } else {
      // The monitor went away: the frame waits for the next one.
      std::fprintf(stderr, "quelwick-feed: monitor detached (code %u)\n", code);
      server.Disconnect();
    }
  }
  server.Close();
}

// A termination signal cannot reach a source that waits for its TNC; this thread sees
// the signal's note and stops the source.
class StopOnTermination {
 public:
  explicit StopOnTermination(qw::FrameSource& frames)
      : thread_([this, &frames] {
          while (!done_) {
            if (qw::TerminationRequested()) {
              frames.Stop();
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptLookMs));
          }
        }) {}
  ~StopOnTermination() {
    done_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Tells the user why the command line or the source is refused; the exit code for it.
int Refuse(std::string_view message) {
  std::fprintf(stderr, "quelwick-feed: %.*s\n", static_cast<int>(message.size()), message.data());
  return 2;
}

// Another feed (or another server of the pipes) is running on this pipe folder: this
// one leaves it alone and says how to run both.
int RefuseServedPipe(const std::string& what) {
  return Refuse(what + " in " + qw::DefaultPipeDirectory() +
                " already served by another running quelwick-feed; end that one first, or give this one "
                "(and its monitor) a pipe folder of its own with QUELWICK_PIPE_DIR");
}

}  // namespace

int main(int argc, char** argv) {
  qw::SourceArguments arguments;
  arguments.options.framesPerSecond = 4;
  qw::PipeMode mode = qw::PipeMode::kByte;
  bool modeGiven = false;
  std::optional<qw::Gp2Variant> gp2;  // none: the FlexPacket/2 pipe
  qw::ArgumentList args(argc, argv);
  while (args.Next()) {
    const std::string_view arg = args.Current();
    std::string error;
    std::string_view value;
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    } else if (arg == "--version") {
      std::fputs(qw::VersionText("quelwick-feed").c_str(), stdout);
      return 0;
    } else if (arg == "--mode") {
      if (!args.Value(value, error)) return Refuse(error);
      if (value == "byte") {
        mode = qw::PipeMode::kByte;
      } else if (value == "message") {
        mode = qw::PipeMode::kMessage;
      } else {
        return Refuse("mode must be byte or message");
      }
      modeGiven = true;
    } else if (arg == "--gp2") {
      if (!args.Value(value, error)) return Refuse(error);
      if (value != "1" && value != "2") return Refuse("--gp2 takes 1 or 2");
      gp2 = value == "1" ? qw::Gp2Variant::kByteStream : qw::Gp2Variant::kMessages;
    } else if (const qw::SourceOption taken = qw::TakeSourceOption(args, arguments, error);
               taken == qw::SourceOption::kBad) {
      return Refuse(error);
    } else if (taken == qw::SourceOption::kNotSourceOption) {
      std::fprintf(stderr, "quelwick-feed: unknown argument '%s'\n", std::string(arg).c_str());
      PrintUsage(stderr);
      return 2;
    }
  }
  if (arguments.sources.empty()) arguments.sources.push_back(qw::ParseSourceChoice("demo"));
  // The sources as they are told: their forms, separated by blanks.
  std::string source;
  for (const qw::SourceChoice& choice : arguments.sources) source += (source.empty() ? "" : " ") + choice.form;
  const std::string& pcapOut = arguments.pcapOut;

  // The feed stands in for a terminal program; the store is the monitor's.
  if (!arguments.db.empty()) return Refuse("--db is the monitor's: give it to quelwick, which stores what it receives");
  if (gp2 && modeGiven)
    return Refuse("--mode is for " + std::string(qw::kFlexPacketPipeName) + "; the GP/2 format sets the pipes' mode");

  qw::InstallTerminationSignals();
  // The pipes first: a pipe folder that another running feed serves is refused before
  // anything (a source, a recording) is touched.
  std::optional<qw::Gp2Server> gp2Server;
  qw::PipeServer pipe;
  if (gp2) {
    if (qw::OsCode code = gp2Server.emplace(*gp2).Create(); code == qw::kErrorPipeBusy) {
      return RefuseServedPipe("the GP/2 pipes");
    } else if (code != qw::kNoError) {
      std::fprintf(stderr, "quelwick-feed: cannot make the GP/2 pipes in %s (code %u)\n",
                   qw::DefaultPipeDirectory().c_str(), code);
      return 1;
    }
  } else if (qw::OsCode code = pipe.Create(qw::kFlexPacketPipeName, mode); code == qw::kErrorPipeBusy) {
    return RefuseServedPipe("the pipe " + std::string(qw::kFlexPacketPipeName));
  } else if (code != qw::kNoError) {
    std::fprintf(stderr, "quelwick-feed: cannot make the pipe %s in %s (code %u)\n",
                 std::string(qw::kFlexPacketPipeName).c_str(), qw::DefaultPipeDirectory().c_str(), code);
    return 1;
  }

  std::string error;
  qw::EventBus events;
  StderrNotices notices(nullptr);
  events.Subscribe(notices);
  std::unique_ptr<qw::MachineOutput> output = qw::OpenMachineOutput(arguments, events, error);
  if (!output && !error.empty()) return Refuse(error);
  if (output) output->Subscribe();
  std::unique_ptr<qw::FrameSource> frames;
  if (arguments.sources.size() == 1) {
    frames = qw::OpenFrameSource(arguments.sources.front().form, arguments.options, error);
    if (!frames) return Refuse(error);
  } else {
    // Several sources are served as one, each a range of ports.
    std::vector<std::unique_ptr<qw::FrameSource>> opened;
    qw::SourcePorts ports;
    for (const qw::SourceChoice& choice : arguments.sources) {
      opened.push_back(qw::OpenFrameSource(choice.form, arguments.options, error));
      if (!opened.back()) return Refuse(error);
      ports.Add(choice.name, choice.ports, opened.back()->Live());
    }
    frames = std::make_unique<qw::MergedSource>(std::move(opened), std::move(ports));
  }
  frames->SetNotices(&notices);
  // A capture or the demo is held back by a consumer that does not keep up; a TNC never.
  events.SetHoldBack(!frames->Live());
  qw::PcapWriter recorder;
  if (!pcapOut.empty()) {
    if (arguments.sources.size() == 1 && source.starts_with("replay:"))
      std::fprintf(stderr, "quelwick-feed: a replay file holds header texts, not raw frames: %s stays empty\n",
                   pcapOut.c_str());
    if (!recorder.Open(pcapOut, error)) return Refuse(error);
  }
  qw::FrameTap* tap = pcapOut.empty() ? nullptr : &recorder;
  // Every frame the source delivers goes to the output, whether a monitor is attached
  // or not (the log is complete).
  std::optional<qw::OutputTap> outputTap;
  if (output) {
    tap = &outputTap.emplace(events, output->Receiver(), tap);
    notices.SetPublisher(&*outputTap);
  }
  StopOnTermination stopper(*frames);
  if (gp2Server) {
    std::fprintf(stderr, "quelwick-feed: serving %s in GP/2 format %d on %s and %s\n", source.c_str(),
                 static_cast<int>(*gp2), gp2Server->CommandSocketPath().c_str(), gp2Server->DataSocketPath().c_str());
    ServeFrames(*gp2Server, *frames, tap);
  } else {
    std::fprintf(stderr, "quelwick-feed: serving %s on %s\n", source.c_str(), pipe.SocketPath().c_str());
    FlexPacketPipe server(pipe);
    ServeFrames(server, *frames, tap);
  }
  int result = 0;
  if (const std::uint32_t malformed = frames->Malformed(); malformed > 0)
    std::fprintf(stderr, "quelwick-feed: %u malformed frames left out\n", malformed);
  if (const std::uint32_t commands = frames->KissCommands(); commands > 0)
    std::fprintf(stderr, "quelwick-feed: %u KISS command frames (TXDELAY, P, SLOTTIME ...) passed over\n", commands);
  if (!pcapOut.empty()) {
    if (recorder.Close()) {
      std::fprintf(stderr, "quelwick-feed: %u frames recorded in %s\n", recorder.Written(), pcapOut.c_str());
    } else {
      std::fprintf(stderr, "quelwick-feed: %s\n", recorder.Error().c_str());
      result = 1;
    }
  }
  if (output) output->Finish();
  events.PublishNotices();
  std::fprintf(stderr, "quelwick-feed: done\n");
  return result;
}
