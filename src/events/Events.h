#pragma once
// The events of the event stream (EventBus.h): what the frame pipeline and the services
// that watch the channel tell every consumer. An event is a view: what it refers to is
// valid only while it is delivered. A consumer that keeps something copies it (a queued
// consumer makes its own item of it, QueuedConsumer.h).
//
// The station and load events are defined by the heard list (heard/HeardEvents.h),
// which publishes them; here they are only named.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "decode/FrameLayers.h"
#include "decode/FrameRecord.h"
#include "decode/MalformedFrame.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

// One reception of a frame: who received it, on which of its ports, when, and how
// strong where the source tells (KISS and AGW do not).
struct Reception {
  ShortText receiver;  // the receiving monitor's name (--name; CP850)
  std::uint8_t port = 1;
  ReceptionTime received{};
  std::optional<std::int16_t> signalLevel;  // in the unit of the source (dBm, or an audio level)
};

// Where the layers of a frame event come from: the decoding is done when a consumer first
// asks for them, once for all (a frame nobody reads the layers of is not decoded).
class LayerDecoder {
 public:
  virtual ~LayerDecoder() = default;
  // Decodes the record's information bytes into `layers`, which start empty.
  virtual void DecodeInto(const FrameRecord& record, FrameLayers& layers) = 0;
};

// The layers of one frame, decoded at the first ask. The publisher keeps one and
// resets it for each frame (no heap memory per frame).
class FrameDecoding {
 public:
  explicit FrameDecoding(LayerDecoder& decoder) : decoder_(decoder) {}
  // A new frame: nothing decoded yet.
  void Reset() { decoded_ = false; }
  const FrameLayers& LayersOf(const FrameRecord& record) {
    if (!decoded_) {
      layers_.Clear();
      if (record.pid >= 0) decoder_.DecodeInto(record, layers_);
      decoded_ = true;
    }
    return layers_;
  }
  bool Decoded() const { return decoded_; }
  // The layers when some consumer had them decoded already, else null (nothing decoded).
  const FrameLayers* IfDecoded() const { return decoded_ ? &layers_ : nullptr; }

 private:
  LayerDecoder& decoder_;
  FrameLayers layers_;
  bool decoded_ = false;
};

// A received frame: its record (header fields filled, for a text source parsed from its
// header text), its decoded layers, and where it was received.
class FrameEvent {
 public:
  FrameEvent(const FrameRecord& record, FrameDecoding& decoding, std::span<const Reception> receptions)
      : record_(record), decoding_(decoding), receptions_(receptions) {}

  const FrameRecord& Record() const { return record_; }
  // The layers; decoded at the first call for every consumer.
  const FrameLayers& Layers() const { return decoding_.LayersOf(record_); }
  // One for a frame received here; several where receivers are merged.
  std::span<const Reception> Receptions() const { return receptions_; }

 private:
  const FrameRecord& record_;
  FrameDecoding& decoding_;
  std::span<const Reception> receptions_;
};

// A frame a source received malformed (or a text source's header that does not parse).
struct MalformedEvent {
  const MalformedFrame& frame;  // reason, bytes, port and the source's reception time
  std::string_view receiver;    // who received it (CP850): the frame's own, or this monitor's name
};

// A connection between two stations that the spy table began or ended to follow.
struct LinkEvent {
  enum class Kind : std::uint8_t { Opened, Closed };
  Kind kind;
  int connection;  // the spy table's entry number; an entry opened again is a new connection
  const ShortText& fromCall;
  const ShortText& toCall;
  ReceptionTime when;  // the reception time of the frame that opened or closed it
};

// A line for the user (CP850): a consumer's failure, a queue that drops, a broker that
// went away. The monitor shows it in its window (or on stderr where stdout carries JSON).
struct NoticeEvent {
  std::string_view line;
};

// heard/HeardEvents.h
struct StationEvent;
struct LoadMinuteEvent;

}  // namespace qw
