#pragma once
// Monitor: the composition root. It owns every subsystem of one run, wires them, and
// runs the program from the start hooks to the end hooks: attach to a terminal
// program's monitor pipe (or to a frame source run in-process), start the reader
// thread, run the key loop, stop the reader, and end in order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aprs/AprsTelemetryStore.h"
#include "archive/BidStore.h"
#include "archive/BroadcastReception.h"
#include "archive/MessageStore.h"
#include "capture/MailSpy.h"
#include "capture/PidStatisticsView.h"
#include "capture/SpyTable.h"
#include "decode/DecodeContext.h"
#include "events/EventBus.h"
#include "events/SourcePorts.h"
#include "heard/HeardService.h"
#include "link/FramePipeline.h"
#include "link/Gp2Pipes.h"
#include "link/Gp2Variant.h"
#include "link/LinkReader.h"
#include "link/PidCounters.h"
#include "link/ReplayRecorder.h"
#include "output/MachineOutput.h"
#include "platform/ConsoleBackend.h"
#include "platform/PipeClient.h"
#include "platform/Vio.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "store/StoreConsumer.h"
#include "ui/ConsoleOutput.h"
#include "ui/DeferredStatus.h"
#include "ui/ExitRequest.h"
#include "ui/FileFaultReport.h"
#include "ui/KeyCommands.h"
#include "ui/KeyRouter.h"
#include "ui/MonitorLock.h"
#include "ui/Screen.h"
#include "ui/ScreenRefresh.h"

namespace qw {

// One frame source run in-process (--source).
struct MonitorSource {
  // Makes its reader.
  std::function<std::unique_ptr<LinkReader>(const LinkReaderContext&)> open;
  // Shown when it attaches (its form).
  std::string name;
  // The name of its ports (empty: none) and how many radio ports its range holds when
  // another source follows it (events/SourcePorts.h).
  std::string portName;
  std::uint8_t ports = 1;
  // A live source (a TNC) is never held back by a consumer's full queue; a file source
  // (a capture, a replay, the demo) is, rather than lose frames.
  bool live = false;
};

// What the station service does at the points of a run (the monitor in a terminal has
// none): called on the main thread.
class ServiceHooks {
 public:
  virtual ~ServiceHooks() = default;
  // The sources are open and the reader runs: the service is ready.
  virtual void Ready() = 0;
  // A turn of the main loop (several a second).
  virtual void Turn() = 0;
  // A SIGHUP arrived: reopen the output files, reload what can change while running.
  virtual void Reload() = 0;
  // The end has begun.
  virtual void Stopping() = 0;
};

struct MonitorOptions {
  // The frame sources run in-process (--source, once or more) instead of probing the
  // terminal programs' pipes. Several are read at once, each a range of ports.
  std::vector<MonitorSource> sources;
  // Where the pipes are looked for; empty: the default pipe folder.
  std::string pipeDir;
  // The event stream of the run (null: the monitor's own). The machine-readable output
  // (null: none) is a consumer of it: it must have been made with the same stream. The
  // stream's notices are written in the monitor window, unless `noticesElsewhere` (the
  // caller has subscribed where they go).
  EventBus* events = nullptr;
  MachineOutput* output = nullptr;
  bool noticesElsewhere = false;
  // The receiver's name in the frames' receptions (--name).
  std::string receiver;
  // Set for the station service: SIGHUP reloads instead of ending, and the hooks are told.
  ServiceHooks* service = nullptr;
  // The store of every frame (--db); empty: the Store setting, if any.
  std::string store;
};

class Monitor : private ScreenRefresh {
 public:
  static constexpr std::string_view kTitle = "Quelwick";
  static constexpr std::string_view kReleaseDate = "25.7.96";
  static constexpr std::string_view kReplayFileName = "Quelwick.Rpl";

  explicit Monitor(ConsoleBackend& backend);
  ~Monitor();
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;

  // The whole run; returns the exit code.
  int Main(const MonitorOptions& options);

 private:
  class Counters;
  class Consumer;
  class Notices;
  class LinkEvents;

  void StartHooks();
  void EndHooks();
  void RunMonitor(const MonitorOptions& options);
  std::unique_ptr<LinkReader> Attach(const MonitorOptions& options);
  void KeyLoop(ServiceHooks* service);
  // Draws the screen: at the backend's steady rate, or at once (after a key).
  void Render(bool atOnce = false);
  // The key loop's pause after each key, during which the screen is still drawn.
  void PauseAfterKey();
  void RefreshScreen() override { Render(); }

  ConsoleBackend& backend_;
  Settings settings_;
  // What the start found under the settings file's name; decides whether the end writes it.
  SettingsLoad settingsLoad_;
  Vio vio_;
  ConsoleOutput out_;
  MonitorLock lock_;
  KeyRouter keys_;
  ExitRequest exit_;
  Screen screen_;
  // The status area as the capture and the archive redraw it: at the next refresh.
  DeferredStatus status_;
  KeyCommands commands_;
  // APRS telemetry definitions per station, for the decoder (bounded, 1,000 stations).
  AprsTelemetryStore aprsTelemetry_;
  DecodeContext ctx_;
  PidCounters pidCounters_;
  ReplayRecorder replay_;
  FramePipeline pipeline_;
  PidStatisticsView<PidCounters> pidStatistics_;
  // Where the capture and the archive tell that a file could not be written.
  FileFaultReport faults_;
  // The archive under "BBS" in the current directory, and the broadcast reception that
  // files into it.
  BidStore bids_;
  MessageStore messages_;
  BroadcastReception broadcasts_;
  // The mail-spy capture behind the spies, filing into the same archive.
  MailSpy mailSpy_;
  // The stations heard and the channel load, from every frame; their window and files.
  HeardService heard_;
  // Made by the start hook, once the number of file handles for the spies is known.
  std::unique_ptr<SpyTable> spies_;
  std::unique_ptr<Counters> counters_;
  std::unique_ptr<Consumer> consumer_;
  // The event stream: the run's own unless the options give one.
  EventBus ownEvents_;
  EventBus* events_ = &ownEvents_;
  // The sources as ports of the monitor.
  SourcePorts ports_;
  std::unique_ptr<Notices> notices_;
  // The store, a consumer of the event stream like the outputs (null: none).
  std::unique_ptr<StoreConsumer> store_;
  std::unique_ptr<LinkEvents> linkEvents_;
  PipeClient flexPacketPipe_;
  LinkClosedFlag linkClosed_;
  bool linkIsFlexPacket_ = false;
  Gp2Pipes gp2Pipes_;
  Gp2Variant gp2Variant_ = Gp2Variant::kByteStream;
};

}  // namespace qw
