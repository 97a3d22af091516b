#pragma once
// JsonFrameWriter: the JSON object of one received frame (a line of the JSON Lines
// output and one MQTT message), written from the frame record and its decoded layers;
// and the object of a frame that a source received malformed. The members and their
// meaning are the documented schema (README, "Machine-readable output"): a member once
// written keeps its name and meaning.
//
// The writer keeps its buffer from one object to the next: no heap allocation per frame
// once it has grown to the largest object.

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "decode/FrameLayers.h"
#include "decode/FrameRecord.h"
#include "output/JsonWriter.h"
#include "support/ByteView.h"

namespace qw {

class JsonFrameWriter {
 public:
  // `receiver` is the "source" of frames received here (--name).
  explicit JsonFrameWriter(std::string receiver) : receiver_(std::move(receiver)) {}

  // The object, valid until the next call.
  std::string_view Frame(const FrameRecord& record, const FrameLayers& layers);
  // `port` and `portName` (empty: none) are the port it came on.
  std::string_view Malformed(ReceptionTime received, std::string_view reason, ByteView raw, std::uint8_t port = 1,
                             std::string_view portName = {});

  const std::string& Receiver() const { return receiver_; }

 private:
  void Begin(ReceptionTime received, std::string_view receiver);

  std::string receiver_;
  std::chrono::seconds timeSecond_{};
  std::array<char, 32> time_{};
  std::size_t timeLength_ = 0;
  JsonBuffer buffer_;
  JsonWriter writer_{buffer_};
};

// The frame type as the objects name it: "I", "RR", ... "TEST", and "U" for an unknown
// unnumbered frame.
std::string_view JsonFrameTypeName(Ax25FrameType type);

}  // namespace qw
