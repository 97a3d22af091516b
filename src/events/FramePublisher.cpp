#include "events/FramePublisher.h"

#include <chrono>

#include "decode/MonitorHeader.h"

namespace qw {

bool FramePublisher::Publish(FrameRecord& record) {
  decoding_.Reset();
  if (record.fromHeaderText && !ParseMonitorHeader(record.Header(), record)) {
    if (bus_->HasSubscribers()) {
      MalformedFrame frame{kHeaderUnreadable, ByteView(record.Header().View()), record.port, record.received, {}};
      PublishMalformed(frame);
    }
    return false;
  }
  PublishParsed(record);
  return true;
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

void FramePublisher::PublishMalformed(const MalformedFrame& frame) {
  if (!bus_->HasSubscribers()) return;
  const std::string_view receiver = frame.receiver.empty() ? here_.receiver.View() : frame.receiver;
  if (frame.received == ReceptionTime{}) {
    MalformedFrame timed = frame;
    timed.received = std::chrono::system_clock::now();
    bus_->Publish(MalformedEvent{timed, receiver});
    return;
  }
  bus_->Publish(MalformedEvent{frame, receiver});
}

}  // namespace qw
