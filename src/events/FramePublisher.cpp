#include "events/FramePublisher.h"

#include <chrono>

#include "decode/MonitorHeader.h"

namespace qw {

bool FramePublisher::Publish(FrameRecord& record) {
  decoding_.Reset();
  if (record.fromHeaderText && !ParseMonitorHeader(record.Header(), record)) {
    if (bus_->HasSubscribers()) {
      MalformedFrame frame{kHeaderUnreadable, ByteView(record.Header().View()), 1, record.received, {},
                           record.sourceIndex};
      PublishMalformed(frame);
    }
    return false;
  }
  GivePort(record);
  PublishParsed(record);
  return true;
}

void FramePublisher::GivePort(FrameRecord& record) const {
  if (ports_ == nullptr || ports_->Size() == 0) return;
  const std::size_t source = record.sourceIndex;
  bus_->SetHoldBack(!ports_->Live(source));
  const std::uint8_t port = ports_->PortOf(source, record.port);
  if (port != record.port) {
    record.port = port;
    // A raw frame's header text is built from the fields; a text source's stays as it came.
    if (!record.fromHeaderText) record.HeaderChanged();
  }
  const std::string_view name = ports_->NameOf(source);
  if (name.empty())
    record.portName.Clear();
  else
    record.portName = ShortText(name);
}

void FramePublisher::PublishParsed(const FrameRecord& record) {
  decoding_.Reset();
  if (!bus_->HasSubscribers()) return;
  Reception* reception = &here_;
  if (!record.receiver.Empty()) {
    reception = &relayed_;
    relayed_.receiver = record.receiver;
  }
  reception->port = record.port;
  reception->received = record.received;
  bus_->Publish(FrameEvent(record, decoding_, std::span<const Reception>(reception, 1)));
}

void FramePublisher::PublishMalformed(const MalformedFrame& given) {
  if (!bus_->HasSubscribers()) return;
  MalformedFrame frame = given;
  if (ports_ != nullptr && ports_->Size() > 0) {
    bus_->SetHoldBack(!ports_->Live(frame.sourceIndex));
    frame.port = ports_->PortOf(frame.sourceIndex, frame.port);
    frame.portName = ports_->NameOf(frame.sourceIndex);
  }
  const std::string_view receiver = frame.receiver.empty() ? here_.receiver.View() : frame.receiver;
  if (frame.received == ReceptionTime{}) frame.received = std::chrono::system_clock::now();
  bus_->Publish(MalformedEvent{frame, receiver});
}

}  // namespace qw
