#include "heard/HeardList.h"

#include <algorithm>

#include "decode/Ax25Fields.h"

namespace qw {
namespace {

// The digipeater the frame was heard from: the last one marked as repeated ("*"), or
// empty when none had repeated it.
std::string_view LastRepeated(std::string_view via) {
  std::string_view last;
  std::size_t pos = 0;
  while (pos < via.size()) {
    while (pos < via.size() && via[pos] == ' ') ++pos;
    std::size_t end = pos;
    while (end < via.size() && via[end] != ' ') ++end;
    const std::string_view token = via.substr(pos, end - pos);
    if (!token.empty() && token.back() == '*') last = token.substr(0, token.size() - 1);
    pos = end;
  }
  return last;
}

void CountKind(HeardStation& station, const FrameRecord& frame) {
  if (!frame.controlKnown) return;
  switch (frame.type) {
    case Ax25FrameType::I: ++station.iFrames; break;
    case Ax25FrameType::RR:
    case Ax25FrameType::RNR:
    case Ax25FrameType::REJ:
    case Ax25FrameType::SREJ: ++station.sFrames; break;
    case Ax25FrameType::UI: ++station.uiFrames; break;
    default: ++station.uFrames; break;
  }
}

}  // namespace

std::size_t HeardList::FrameLength(const FrameRecord& frame) {
  if (frame.rawLength > 0) return frame.rawLength;
  // A text source: the addresses, the control field, the PID and the information bytes.
  std::size_t digipeaters = frame.digipeaterCount;
  if (!frame.addressesKnown) {
    const std::string_view via = frame.viaList.View();
    digipeaters = 0;
    bool inToken = false;
    for (const char c : via) {
      if (c != ' ' && !inToken) ++digipeaters;
      inToken = c != ' ';
    }
  }
  const std::size_t control = frame.controlKnown && frame.modulo128 && IsNumberedType(frame.type) ? 2 : 1;
  return 7 * (2 + std::min<std::size_t>(digipeaters, 8)) + control + (frame.pid >= 0 ? 1 : 0) + frame.infoLength;
}

HeardStation& HeardList::Touch(std::string_view call, std::uint8_t port, ReceptionTime when, bool& created) {
  created = false;
  // Frames of a connection come from two stations by turns: the two heard last are at
  // the front of the list already and need no look-up.
  int looked = 0;
  for (auto it = stations_.begin(); it != stations_.end() && looked < 2; ++it, ++looked) {
    if (it->port == port && it->call.View() == call) {
      if (it != stations_.begin()) stations_.splice(stations_.begin(), stations_, it);
      if (when > it->last) it->last = when;
      return *it;
    }
  }
  if (const auto found = index_.find(Key{call, port}); found != index_.end()) {
    const Order::iterator position = *found;
    stations_.splice(stations_.begin(), stations_, position);
    HeardStation& station = *position;
    if (when > station.last) station.last = when;
    return station;
  }
  while (stations_.size() >= limit_) DropOldest();
  stations_.emplace_front();
  HeardStation& station = stations_.front();
  station.call.Assign(call);
  station.port = port;
  station.first = when;
  station.last = when;
  index_.insert(stations_.begin());
  created = true;
  return station;
}

void HeardList::DropOldest() {
  if (stations_.empty()) return;
  const HeardStation& oldest = stations_.back();
  if (const auto found = index_.find(Key{oldest.call.View(), oldest.port}); found != index_.end()) index_.erase(found);
  stations_.pop_back();
}

HeardChange HeardList::Hear(const FrameRecord& frame, const AprsResult* aprs) {
  const std::string_view call = frame.fromCall.View();
  counted_ = nullptr;
  if (call.empty()) return HeardChange::None;
  ++generation_;
  const std::size_t length = FrameLength(frame);
  const std::string_view heardFrom = LastRepeated(frame.viaList.View());

  // The digipeater that repeated the frame was heard straight.
  if (!heardFrom.empty()) {
    bool created = false;
    HeardStation& digipeater = Touch(heardFrom, frame.port, frame.received, created);
    ++digipeater.repeated;
  }

  bool created = false;
  HeardStation& station = Touch(call, frame.port, frame.received, created);
  counted_ = &station;
  ++station.frames;
  station.bytes += length;
  CountKind(station, frame);
  if (frame.pid >= 0 && frame.pid <= 255) station.pids.set(static_cast<std::size_t>(frame.pid));
  if (heardFrom.empty()) {
    ++station.direct;
  } else {
    station.via.Assign(frame.viaList.View());
  }

  HeardChange change = created ? HeardChange::New : HeardChange::Updated;
  if (aprs != nullptr && !aprs->HasError()) {
    if (!aprs->device.Empty()) station.device.Assign(aprs->device.View());
    // Objects and items are other stations' positions: only a station's own counts.
    const bool own = aprs->name.Empty();
    if (own && aprs->latitude && aprs->longitude) {
      const bool moved = station.latitude != aprs->latitude || station.longitude != aprs->longitude;
      station.latitude = aprs->latitude;
      station.longitude = aprs->longitude;
      station.symbolTable = aprs->symbolTable;
      station.symbolCode = aprs->symbolCode;
      if (moved && !created) change = HeardChange::Position;
    }
  }
  return change;
}

void HeardList::Restore(const HeardStation& station) {
  if (station.call.Empty() || index_.count(Key{station.call.View(), station.port}) != 0) return;
  if (stations_.size() >= limit_) return;
  // Saved stations come in the order of the list, most recently heard first.
  stations_.push_back(station);
  index_.insert(std::prev(stations_.end()));
  ++generation_;
}

void HeardList::Clear() {
  index_.clear();
  stations_.clear();
  ++generation_;
}

void HeardList::SetLimit(std::size_t limit) {
  counted_ = nullptr;
  limit_ = limit == 0 ? 1 : limit;
  while (stations_.size() > limit_) DropOldest();
  ++generation_;
}

const HeardStation* HeardList::Find(std::string_view call, std::uint8_t port) const {
  const auto found = index_.find(Key{call, port});
  return found == index_.end() ? nullptr : &**found;
}

std::vector<const HeardStation*> HeardList::Sorted(HeardOrder order) const {
  std::vector<const HeardStation*> list;
  list.reserve(stations_.size());
  for (const HeardStation& station : stations_) list.push_back(&station);
  // The list is in the order the frames were processed; by time heard it differs where
  // times do not follow that order (a capture's own times, stations kept from an earlier
  // run). Equal times keep the processed order.
  std::stable_sort(list.begin(), list.end(),
                   [](const HeardStation* a, const HeardStation* b) { return a->last > b->last; });
  if (order == HeardOrder::MostFrames) {
    std::stable_sort(list.begin(), list.end(),
                     [](const HeardStation* a, const HeardStation* b) { return a->frames > b->frames; });
  }
  return list;
}

}  // namespace qw
