#include "store/StoreConsumer.h"

#include <utility>

#include "store/StoreOpen.h"

namespace qw {

StoreConsumer::StoreConsumer(EventBus& bus, const std::string& name, std::unique_ptr<StoreDatabase> database,
                             StoreWriter::Opener opener, StoreLimits limits, const std::string& receiver,
                             std::uint32_t baud, std::uint32_t txDelayMs)
    : QueuedConsumer(bus, "Datenbank " + name, "Rahmen", kCapacity),
      json_(receiver),
      writer_(database ? StoreWriter(std::move(database), limits, [&bus](std::string_view line) { bus.Tell(line); })
                       : StoreWriter(std::move(opener), limits, [&bus](std::string_view line) { bus.Tell(line); })) {
  airtime_.Configure(baud, txDelayMs);
}

StoreConsumer::~StoreConsumer() {
  // What waits in the queue first, then what waits in the writer.
  Finish();
  writer_.Finish();
}

bool StoreConsumer::ItemOfFrame(const FrameEvent& event, StoreFrame& item) {
  const FrameRecord& record = event.Record();
  const FrameLayers& layers = event.Layers();
  const std::size_t length = record.rawLength > 0 ? record.rawLength : record.infoLength;
  FillStoreFrame(record, layers, json_.Frame(record, layers), json_.Receiver(), airtime_.AirtimeMs(length), item);
  // Where receivers are merged, every reception is kept.
  const auto receptions = event.Receptions();
  if (receptions.empty()) return true;
  item.receptions.resize(receptions.size());
  for (std::size_t i = 0; i < receptions.size(); ++i) {
    StoreReception& to = item.receptions[i];
    const Reception& from = receptions[i];
    to.receiver.clear();
    if (from.receiver.Empty())
      to.receiver = json_.Receiver();
    else
      AppendReceivedText(to.receiver, from.receiver.View());
    to.port = from.port;
    to.timeUs = ToMicros(from.received);
    to.hasLevel = from.signalLevel.has_value();
    to.level = from.signalLevel.value_or(0);
  }
  return true;
}

bool StoreConsumer::ItemOfMalformed(const MalformedEvent& event, StoreFrame& item) {
  const MalformedFrame& frame = event.frame;
  const ReceptionTime received = frame.received == ReceptionTime{} ? std::chrono::system_clock::now() : frame.received;
  FillMalformedStoreFrame(received, frame.reason, frame.bytes, json_.Malformed(received, frame.reason, frame.bytes),
                          event.receiver.empty() ? std::string_view(json_.Receiver()) : event.receiver, item);
  item.port = frame.port;
  item.receptions[0].port = frame.port;
  return true;
}

void StoreConsumer::Consume(std::span<StoreFrame> items) {
  for (StoreFrame& item : items) {
    // The row changes places with the writer's slot: both keep their strings' room.
    std::swap(writer_.Next(), item);
    writer_.Added();
  }
  writer_.Tick();
  written_.store(writer_.Written(), std::memory_order_relaxed);
}

void StoreConsumer::Idle() {
  writer_.Tick();
  written_.store(writer_.Written(), std::memory_order_relaxed);
}

}  // namespace qw

namespace qw {

std::unique_ptr<StoreConsumer> OpenStoreConsumer(EventBus& bus, std::string name, const Settings& settings,
                                                 const std::string& receiver) {
  if (name.empty()) name = std::string(settings.Store.View());
  if (name.empty()) return nullptr;
  std::string error;
  bool busy = false;
  std::unique_ptr<StoreDatabase> database = OpenStore(name, StoreAccess::Write, error, &busy);
  if (!database && !busy) {
    bus.Tell(" Datenbank " + error + "; Rahmen werden nicht gespeichert");
    return nullptr;
  }
  StoreWriter::Opener opener = [name](std::string& why) { return OpenStore(name, StoreAccess::Write, why); };
  const StoreLimits limits{settings.StoreDays, settings.StoreMaxMB};
  auto consumer = std::make_unique<StoreConsumer>(bus, name, std::move(database), std::move(opener), limits, receiver,
                                                  settings.Baud, settings.TxDelay);
  if (!consumer->Start()) {
    bus.Tell(" Datenbank " + name + ": der Schreib-Thread kann nicht starten; Rahmen werden nicht gespeichert");
    return nullptr;
  }
  return consumer;
}

}  // namespace qw
