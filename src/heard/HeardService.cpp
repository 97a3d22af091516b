#include "heard/HeardService.h"

#include <algorithm>
#include <vector>

#include "aprs/Maidenhead.h"
#include "decode/AprsFrame.h"
#include "decode/Pids.h"
#include "heard/HeardEvents.h"
#include "heard/HeardIndex.h"
#include "heard/HeardStateFile.h"
#include "platform/File.h"

namespace qw {
namespace {

// A saved list of the largest size (HeardMax stations and 24 hours of minutes) is well
// below this.
constexpr std::size_t kStateBlock = 1 << 20;
// What LoadStateFile gives for a file that is not a sound state (no system code).
constexpr OsCode kStateDamaged = 0xFFFF;

std::string CodeText(OsCode code) { return "(Fehler " + std::to_string(code) + ")"; }

}  // namespace

HeardService::HeardService(const Settings& settings, ConsoleOutput& out, Syscalls& calls)
    : settings_(settings), out_(out), calls_(calls), list_(settings.HeardMax), window_(list_, load_, out, settings) {}

void HeardService::Tell(std::string_view message) {
  out_.SetTextAttr(settings_.Farbe_Systemmeldung);
  out_.WriteLine(message);
  out_.SetTextAttr(settings_.Farbe_Moni_Default);
}

void HeardService::Start() {
  list_.SetLimit(settings_.HeardMax);
  load_.Configure(settings_.Baud, settings_.TxDelay);
  if (!settings_.HeardFiles) return;
  const OsCode code = LoadStateFile();
  if (code == kErrorFileNotFound || code == kErrorPathNotFound) return;
  if (code == kNoError) return;
  list_.Clear();
  // A damaged file is set aside, so that it is neither read again nor overwritten.
  std::string aside(kHeardStateFile);
  aside += ".bad";
  const OsCode moved = ReplaceFile(kHeardStateFile, aside, calls_);
  // Built by appending (a literal put before a temporary string trips g++'s -Wrestrict).
  std::string notice(" ");
  notice += kHeardStateFile;
  notice +=
      " ist besch\x84"
      "digt";
  if (code != kStateDamaged) {
    notice += ' ';
    notice += CodeText(code);
  }
  if (moved == kNoError) {
    notice += ", beiseitegelegt als ";
    notice += aside;
  } else {
    notice += ", konnte nicht beiseitegelegt werden";
  }
  Tell(notice);
}

OsCode HeardService::LoadStateFile() {
  File file(calls_);
  if (const OsCode code = file.OpenReadRegular(kHeardStateFile); code != kNoError) return code;
  // Read in blocks, whatever the file's size: a list of a million stations is over
  // 100 MB.
  HeardStateLoader loader(list_, load_);
  std::vector<char> block(kStateBlock);
  for (;;) {
    std::size_t got = 0;
    if (const OsCode code = file.Read(block.data(), block.size(), got); code != kNoError) return code;
    if (got == 0) break;
    if (!loader.Take(std::string_view(block.data(), got))) return kStateDamaged;
  }
  return loader.Finish() ? kNoError : kStateDamaged;
}

void HeardService::Finish() {
  if (!settings_.HeardFiles) return;
  if (const OsCode code = WriteWholeFile(kHeardStateFile, SaveHeardState(list_, load_), calls_); code != kNoError)
    Tell(" Kann " + std::string(kHeardStateFile) + " nicht schreiben " + CodeText(code));
  WriteIndex(std::chrono::system_clock::now());
}

void HeardService::CountLoadOfPort(const FrameRecord& frame, std::int64_t minute, std::size_t length) {
  std::unique_ptr<PortLoad>& port = portLoads_[frame.port];
  if (!port) {
    port = std::make_unique<PortLoad>();
    port->load.Configure(settings_.Baud, settings_.TxDelay);
  }
  // A minute of the port's load ends with the first frame of a later one.
  if (events_ != nullptr && port->minute >= 0 && minute != port->minute) {
    const LoadMinute& ended = port->load.Minutes()[static_cast<std::size_t>(port->minute) % ChannelLoad::kMinutes];
    if (ended.minute == port->minute) events_->Publish(LoadMinuteEvent{ended, frame.port, frame.portName.View()});
  }
  port->minute = minute;
  port->load.Add(frame.received, length);
}

std::int64_t HeardService::IndexEveryMinutes(std::size_t stations) {
  return static_cast<std::int64_t>(std::max<std::size_t>(1, stations / kIndexStationsAMinute));
}

void HeardService::WriteIndex(ReceptionTime now) {
  const std::optional<GeoPoint> home = LocatorCentre(settings_.MyLocator.View());
  const std::string_view name = settings_.IdxHTML ? kHeardHtmlFile : kHeardTextFile;
  const std::string content =
      settings_.IdxHTML ? HeardHtml(list_, load_, home, now) : HeardText(list_, load_, home, now);
  const OsCode code = WriteWholeFile(name, content, calls_);
  if (code != kNoError && !indexFailed_) Tell(" Kann " + std::string(name) + " nicht schreiben " + CodeText(code));
  indexFailed_ = code != kNoError;
}

void HeardService::OnFrame(const FrameEvent& event) {
  if (settings_.HeardMax == 0) return;  // no heard list kept
  const FrameRecord& frame = event.Record();
  // Only an APRS frame's layers are read (decoded for every consumer at once).
  const AprsResult* aprs = nullptr;
  if (frame.pid == kPidText && IsAprsFrame(frame, frame.Info())) {
    const FrameLayers& layers = event.Layers();
    if (layers.aprs && layers.aprs->type != AprsDataType::None) aprs = &*layers.aprs;
  }
  const HeardChange change = list_.Hear(frame, aprs);
  const std::int64_t minute = ChannelLoad::MinuteOf(frame.received);
  // A minute of the load ends with the first frame of a later one.
  const std::size_t length = HeardList::FrameLength(frame);
  load_.Add(frame.received, length);
  CountLoadOfPort(frame, minute, length);

  if (events_ != nullptr && change != HeardChange::None) {
    if (HeardStation* station = list_.LastCounted();
        station != nullptr && (change != HeardChange::Updated || station->reportedMinute < minute)) {
      station->reportedMinute = minute;
      const std::optional<GeoPoint> home = LocatorCentre(settings_.MyLocator.View());
      events_->Publish(StationEvent{*station, change, station->last, home, frame.portName.View()});
    }
  }
  // The index at most once a minute, by the frames' own time.
  if (settings_.HeardFiles && minute != indexMinute_) {
    if (indexMinute_ < 0) {
      indexMinute_ = minute;
    } else if (minute >= indexMinute_ + IndexEveryMinutes(list_.Size()) || minute < indexMinute_) {
      WriteIndex(frame.received);
      indexMinute_ = minute;
    }
  }
}

}  // namespace qw
