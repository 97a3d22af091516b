#include "monitor/Monitor.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

#include "capture/ConnectionObserver.h"
#include "events/Events.h"
#include "link/FlexPacketReader.h"
#include "link/PipeAttachers.h"
#include "link/PipeError.h"
#include "link/ReattachingLink.h"
#include "monitor/SourceGroup.h"
#include "platform/Clock.h"
#include "platform/Cp850.h"
#include "platform/JournalLines.h"
#include "platform/Signals.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr int kKeyWaitMs = 40;    // the screen is redrawn at least this often
constexpr int kAfterKeyMs = 100;  // the key loop's pause after each key
constexpr int kNothingAttachedExitCode = 1;
constexpr int kDrawStepMs = 20;  // during that pause the screen is drawn this often
constexpr std::uint32_t kSpyHandles = kSpySlotCount + 20;
// The spy files kept open, each with a write buffer, when the system gives the handles;
// 16 otherwise (the spy table's own handles are then still there).
constexpr int kSpyFilesOpen = 128;
constexpr int kSpyFilesOpenFew = 16;
constexpr std::size_t kSpyFileBuffer = 8192;

}  // namespace

// The counters of the status area's first row.
class Monitor::Counters : public StatusCounters {
 public:
  Counters(const SpyTable& spies, const BroadcastReception& broadcasts, const MailSpy& mail,
           const FramePipeline& pipeline)
      : spies_(spies), broadcasts_(broadcasts), mail_(mail), pipeline_(pipeline) {}
  std::int32_t BcFramesReceived() const override { return broadcasts_.BcFramesReceived(); }
  std::int32_t BcFilesStored() const override { return broadcasts_.BcFilesStored(); }
  std::int32_t MailsDetected() const override { return mail_.MailsDetected(); }
  std::int32_t MailsStored() const override { return mail_.MailsStored(); }
  std::int32_t OpenSpyCount() const override { return spies_.OpenSpyCount(); }
  std::int32_t MalformedFrames() const override {
    return static_cast<std::int32_t>(std::min<std::uint32_t>(pipeline_.MalformedFrames(), INT32_MAX));
  }

 private:
  const SpyTable& spies_;
  const BroadcastReception& broadcasts_;
  const MailSpy& mail_;
  const FramePipeline& pipeline_;
};

// What the spy table tells of the connections it follows: to the mail capture, and the
// beginning and the end of each into the event stream.
class Monitor::LinkEvents : public ConnectionObserver {
 public:
  LinkEvents(ConnectionObserver& mail, EventBus*& events) : mail_(mail), events_(events) {}
  // The reception time of the frame being captured (the connections' times).
  void SetFrameTime(ReceptionTime when) { when_ = when; }

  void StartConnection(int slot, const ShortText& fromCall, const ShortText& toCall) override {
    mail_.StartConnection(slot, fromCall, toCall);
    if (slot < 0 || static_cast<std::size_t>(slot) >= calls_.size()) return;
    calls_[static_cast<std::size_t>(slot)] = {fromCall, toCall};
    events_->Publish(LinkEvent{LinkEvent::Kind::Opened, slot, fromCall, toCall, When()});
  }
  void FeedBytes(int slot, ByteView bytes) override { mail_.FeedBytes(slot, bytes); }
  void FeedLine(int slot, const ShortText& line) override { mail_.FeedLine(slot, line); }
  void FinishCapture(int slot) override {
    mail_.FinishCapture(slot);
    if (slot < 0 || static_cast<std::size_t>(slot) >= calls_.size()) return;
    const auto& [fromCall, toCall] = calls_[static_cast<std::size_t>(slot)];
    events_->Publish(LinkEvent{LinkEvent::Kind::Closed, slot, fromCall, toCall, When()});
  }

 private:
  // Outside a frame (the spies closed at the end), the clock's time.
  ReceptionTime When() const { return when_ != ReceptionTime{} ? when_ : std::chrono::system_clock::now(); }

  ConnectionObserver& mail_;
  EventBus*& events_;
  ReceptionTime when_{};
  std::array<std::pair<ShortText, ShortText>, kSpySlotCount + 1> calls_{};
};

// Where the pipeline hands frames on: the spies (and the mail capture behind them), and
// the broadcast reception.
class Monitor::Consumer : public FrameConsumer {
 public:
  Consumer(SpyTable& spies, BroadcastReception& broadcasts, LinkEvents& links)
      : spies_(spies), broadcasts_(broadcasts), links_(links) {}
  void CaptureFrame(const FrameRecord& record, ByteView info) override {
    links_.SetFrameTime(record.received);
    spies_.CaptureFrame(record, info);
    links_.SetFrameTime({});
  }
  void ReceiveBroadcastFrame(const FrameRecord& record, ByteView info) override {
    broadcasts_.ReceiveBroadcastFrame(record, info);
  }
  void ReceiveBroadcastFrame(const FrameRecord& record, ByteView info, const PacsatBroadcast* decoded) override {
    // The display checked the CRC over the same bytes: it is not computed twice.
    if (decoded != nullptr && decoded->complete && decoded->info.data() == info.data() &&
        decoded->info.size() == info.size())
      broadcasts_.ReceiveBroadcastFrame(record, info, decoded->crcRemainder);
    else
      broadcasts_.ReceiveBroadcastFrame(record, info);
  }

 private:
  SpyTable& spies_;
  BroadcastReception& broadcasts_;
  LinkEvents& links_;
};

// The event stream's notices, written in the monitor window between the frames in the
// colour in force.
class Monitor::Notices : public EventSubscriber {
 public:
  explicit Notices(ConsoleOutput& out) : out_(out) {}
  void OnNotice(const NoticeEvent& event) override { out_.WriteNotice(event.line, out_.TextAttr()); }

 private:
  ConsoleOutput& out_;
};

Monitor::Monitor(ConsoleBackend& backend)
    : backend_(backend),
      vio_(backend.Rows(), backend.Columns()),
      out_(vio_),
      keys_(backend.Keys()),
      screen_(out_, settings_, lock_, keys_, backend.Sound(), backend.Interactive()),
      status_(screen_),
      commands_(settings_, screen_, keys_, exit_),
      ctx_{out_, settings_},
      replay_(out_, exit_),
      pipeline_(ctx_, backend.Sound(), replay_, pidCounters_, lock_, exit_),
      pidStatistics_(pidCounters_),
      faults_(out_, settings_),
      bids_(out_),
      messages_(settings_, status_, screen_.Identity(), bids_),
      broadcasts_(settings_, messages_, status_),
      mailSpy_(settings_, messages_, status_, exit_),
      heard_(settings_, out_) {
  screen_.SetRefresh(this);
  // The settings' default colours must read on whatever terminal shows them.
  backend_.KeepReadable(DefaultColours());
  ctx_.aprsTelemetry = &aprsTelemetry_;
  messages_.SetFaultReport(faults_);
  broadcasts_.SetFaultReport(faults_);
  mailSpy_.SetFaultReport(faults_);
  // Line mode prints the monitor window's text as it comes and shows no status area.
  if (LineModeOutput* lines = backend_.MonitorTextOutput()) out_.SetLineOutput(lines);
  if (JournalLines* journal = backend_.Journal()) out_.SetJournal(journal);
}

Monitor::~Monitor() = default;

int Monitor::Main(const MonitorOptions& options) {
  InstallTerminationSignals();
  if (options.service != nullptr) InstallReloadSignal();
  StartHooks();
  {
    MonitorLock::Guard hold(lock_);
    replay_.SetReplayMode(kReplayOff, ShortText(kReplayFileName));
    screen_.DrawStatus();
    screen_.SetProgramIdentity(kTitle, kReleaseDate);
    screen_.ShowBanner();
    out_.SetTextAttr(settings_.Farbe_DOS);
    ShortText lines("Verwendet werden ");
    lines += WordToText(static_cast<std::uint16_t>(out_.ScreenLines()));
    lines += " Bildschirmzeilen ";
    out_.WriteLine(lines);
    // A search kept in Moni.Ini that hides every frame is told at once.
    commands_.TellHiddenFrames();
  }
  // A termination request during the start-up is honoured before the link is sought.
  if (!TerminationRequested()) RunMonitor(options);
  EndHooks();
  return exit_.Code();
}

void Monitor::StartHooks() {
  MonitorLock::Guard hold(lock_);
  // Console.
  screen_.StartConsole();
  // Capture and archive: enough file handles for the spies, the spy table, the
  // counters, then the settings.
  int spySlots = kSpySlotCount;
  if (spySlots > 10 && !RaiseOpenFileLimit(kSpyHandles)) {
    out_.Write(" Anzahl Handles konnte nicht erhöht werden "_cp);
    spySlots = 10;
  }
  const SpyFileOptions spyFiles{RaiseOpenFileLimit(kSpyHandles + kSpyFilesOpen) ? kSpyFilesOpen : kSpyFilesOpenFew,
                                kSpyFileBuffer};
  spies_ = std::make_unique<SpyTable>(settings_, out_, status_, screen_.Identity(), std::string_view(), spySlots,
                                      SystemCalls(), spyFiles);
  linkEvents_ = std::make_unique<LinkEvents>(mailSpy_, events_);
  spies_->SetObserver(linkEvents_.get());
  spies_->SetFaultReport(faults_);
  // A store a killed run left half done is finished (before its temporary files go);
  // what a killed run left of its mail captures goes.
  messages_.FinishInterruptedStore();
  mailSpy_.CleanUpTemporaryFiles();
  counters_ = std::make_unique<Counters>(*spies_, broadcasts_, mailSpy_, pipeline_);
  consumer_ = std::make_unique<Consumer>(*spies_, broadcasts_, *linkEvents_);
  pipeline_.SetConsumer(consumer_.get());
  MonitorViews views;
  views.counters = counters_.get();
  views.spies = spies_.get();
  views.pidStatistics = &pidStatistics_;
  views.replay = &replay_;
  views.heard = &heard_.Window();
  screen_.Connect(views);
  pidCounters_.Clear();
  broadcasts_.ClearBcSlots();
  settingsLoad_ = LoadSettings(kSettingsFileName, settings_);
  if (JournalLines* journal = backend_.Journal()) journal->SetErrorAttr(settings_.Farbe_Fehler);
  if (!settingsLoad_.MayBeSaved()) {
    out_.WriteLine(CannotReadSettingsMessage(kSettingsFileName, settingsLoad_));
    out_.WriteLine(SettingsKeptMessage(kSettingsFileName));
  }
  heard_.Start();
}

void Monitor::EndHooks() {
  MonitorLock::Guard hold(lock_);
  heard_.Window().CloseHeardWindow();
  heard_.Finish();
  // Capture and archive: the broadcast receptions completed or saved first.
  broadcasts_.SaveBcSlots();
  spies_->CloseAllSpies();
  replay_.Close();
  ShortText header = screen_.Identity().title;
  header += " ";
  header += screen_.Identity().version;
  // A settings file that exists but could not be read holds the user's settings: it is
  // never overwritten with what this run had.
  if (!settingsLoad_.MayBeSaved()) {
    out_.LineEnd();
    out_.WriteLine(CannotReadSettingsMessage(kSettingsFileName, settingsLoad_));
    out_.WriteLine(SettingsKeptMessage(kSettingsFileName));
  } else if (SaveSettings(kSettingsFileName, header, settings_) != SaveSettingsResult::Saved) {
    out_.LineEnd();
    out_.WriteLine(CannotWriteSettingsMessage(kSettingsFileName));
  }
  // Bulletin-ID store.
  bids_.CloseBidStore();
  // Console.
  screen_.EndConsole();
  backend_.Finish(vio_);
}

std::unique_ptr<LinkReader> Monitor::Attach(const MonitorOptions& options) {
  LinkReaderContext context{pipeline_, screen_, linkClosed_, exit_};
  if (!options.sources.empty()) {
    for (const MonitorSource& source : options.sources) {
      out_.WriteLine(ShortText(" Quelle: ") + source.name);
      ports_.Add(source.portName, source.ports, source.live);
    }
    pipeline_.SetPorts(&ports_);
    if (options.sources.size() == 1) return options.sources.front().open(context);
    std::vector<SourceGroup::Member> members;
    for (const MonitorSource& source : options.sources) members.push_back({source.open, source.name});
    return std::make_unique<SourceGroup>(members, context);
  }
  out_.WriteLine(" Teste auf FlexPacket/2 ... ");
  linkIsFlexPacket_ = OpenFlexPacketPipe(flexPacketPipe_, out_, options.pipeDir);
  // At a terminal the link attaches again when the terminal program's pipe server goes
  // away; in line mode it ends with the first attachment.
  const bool reattach = backend_.Interactive();
  if (linkIsFlexPacket_)
    return std::make_unique<ReattachingLink>(
        std::make_unique<FlexPacketAttacher>(flexPacketPipe_, options.pipeDir, context), context, reattach);
  out_.WriteLine(" FlexPacket/2 nicht gefunden; nun Test auf GP/2 ... ");
  if (OpenGp2Pipes(gp2Pipes_, options.pipeDir)) {
    // A server that keeps silent is given up at the deadline, or when a signal asks for
    // the end, so the start-up never hangs.
    const Gp2Greetings greetings =
        ReadGp2Greetings(gp2Pipes_, kGp2GreetingDeadline, [] { return TerminationRequested(); });
    if (greetings.code == kNoError) {
      WriteGp2Greetings(out_, greetings);
      linkIsFlexPacket_ = false;
      gp2Variant_ = greetings.variant;
      return std::make_unique<ReattachingLink>(
          std::make_unique<Gp2Attacher>(gp2Pipes_, gp2Variant_, options.pipeDir, context), context, reattach);
    }
    gp2Pipes_.Close();
    if (greetings.code == kPipeStopped) return nullptr;  // the end was asked for
    // The pipes opened but the greetings did not come whole: no link, say why.
    out_.WriteLine(PipeErrorMessage(greetings.code));
  }
  out_.WriteLine("Verbindungsaufbau auch mit GP/2 gescheitert! Läuft GP/2 (bzw. FP/2) überhaupt?"_cp);
  out_.WriteLine(" Bitte kontrollieren: Läuft anderes Pipe Programm (z.B. Monitor.cmd, Dornfeld..)?"_cp);
  out_.WriteLine(" Ansonsten (bei FP/2) im Steuerfenster: Menü TNC:Monitor-Pipe Reset anwenden"_cp);
  // On Linux the terminal programs stand in quelwick-feed, or the monitor reads a source
  // itself. Finding nothing to attach to is a failure, not a normal end.
  out_.WriteLine(" Linux: quelwick-feed, --source demo oder --source kiss-tcp:HOST:PORT verwenden");
  exit_.Request(kNothingAttachedExitCode);
  return nullptr;
}

void Monitor::RunMonitor(const MonitorOptions& options) {
  std::unique_ptr<LinkReader> reader;
  {
    MonitorLock::Guard hold(lock_);
    // The event stream's consumers: the outputs first (a frame's object before the
    // station object it causes), the heard list, the notices.
    if (options.events != nullptr) events_ = options.events;
    events_->SetLock(&lock_);
    events_->SetHoldBack(options.sources.size() == 1 && !options.sources.front().live);
    pipeline_.SetEvents(*events_);
    pipeline_.SetReceiver(options.receiver);
    if (options.output != nullptr) options.output->Subscribe();
    store_ = OpenStoreConsumer(*events_, options.store, settings_, options.receiver);
    if (store_) events_->Subscribe(*store_);
    events_->Subscribe(heard_);
    heard_.SetEvents(events_);
    if (!options.noticesElsewhere) {
      notices_ = std::make_unique<Notices>(out_);
      events_->Subscribe(*notices_);
    }
    reader = Attach(options);
  }
  if (!reader) return;
  linkClosed_ = false;
  keys_.ClaimKeyThread();
  if (!reader->Start()) {
    MonitorLock::Guard hold(lock_);
    out_.WriteLine(" Lesethread konnte nicht gestartet werden");
    linkClosed_ = true;
  } else if (options.service != nullptr) {
    options.service->Ready();
  }
  KeyLoop(options.service);
  if (options.service != nullptr) options.service->Stopping();
  linkClosed_ = true;
  // The reader ends before the end hooks close what it writes to: its read is
  // unblocked, a message it waits at is released, and it is joined.
  reader->Stop();
  keys_.Shutdown();
  reader->Join();
  MonitorLock::Guard hold(lock_);
  // The store writes what waits; what the consumers told last is written while the
  // window is still there.
  if (store_) {
    events_->Unsubscribe(*store_);
    store_.reset();
  }
  events_->PublishNotices();
  if (options.output != nullptr) options.output->Unsubscribe();
  events_->Unsubscribe(heard_);
  if (notices_) events_->Unsubscribe(*notices_);
  events_->SetLock(nullptr);
}

void Monitor::Render(bool atOnce) {
  MonitorLock::Guard hold(lock_);
  int rows = 0, columns = 0;
  if (backend_.TakeResize(rows, columns)) screen_.Resize(rows, columns);
  heard_.Refresh();
  // Line mode shows no status area; a message waiting for the space bar stays in it (the
  // redraw comes after it).
  if (backend_.Interactive() && !screen_.MessageShown()) status_.DrawIfAsked();
  // The spy files' buffers go out before each drawing (at least every 40 ms): what the
  // screen shows, the spy files hold.
  if (spies_ != nullptr) spies_->FlushSpyFiles();
  if (atOnce)
    backend_.RenderNow(vio_);
  else
    backend_.Render(vio_);
}

void Monitor::PauseAfterKey() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAfterKeyMs);
  for (;;) {
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::milliseconds(0) || exit_.Requested() || TerminationRequested()) return;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(kDrawStepMs)));
    Render();
  }
}

void Monitor::KeyLoop(ServiceHooks* service) {
  const bool interactive = backend_.Interactive();
  for (;;) {
    if (service != nullptr) {
      service->Turn();
      if (TakeReloadRequest()) service->Reload();
    }
    Render();
    if (exit_.Requested() || TerminationRequested()) return;
    // Without a person at a terminal nobody presses the next key: the end of the
    // link ends the program. At a terminal the program goes on after the link has
    // ended, so that the status pages, the spies and the statistics can still be
    // read; a key command ends it.
    if (!interactive && linkClosed_) return;
    int key = keys_.NextKey(kKeyWaitMs);
    if (key == KeyRouter::kClosed) {
      // No more keys (end of stdin): wait for the link to end instead; its end wakes
      // the wait at once, a signal or a fatal error is seen at the next round.
      if (linkClosed_ || exit_.Requested() || TerminationRequested()) return;
      linkClosed_.WaitUntilSet(std::chrono::milliseconds(kKeyWaitMs));
      continue;
    }
    if (key == KeyRouter::kNoKey) {
      // The key may have gone to a message the reader shows, and ended the program.
      if (commands_.EndAskedInAMessage()) return;
      continue;
    }
    bool quit = commands_.HandleKey(static_cast<std::uint8_t>(key));
    // The key's effect is drawn at once; the pause after it keeps the screen going.
    Render(true);
    if (quit) return;
    PauseAfterKey();
  }
}

}  // namespace qw
