// Arbitrary MQTT messages through the MQTT source's frame reader: not JSON, JSON of any
// shape, frame objects with bad members, hex of any length. A message read as a frame
// gives a record whose raw frame, written out as JSON and read again, gives the same
// header text and information bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decode/FrameLayers.h"
#include "decode/FrameRecord.h"
#include "output/JsonFrame.h"
#include "sources/MqttFrameReader.h"
#include "support/ByteView.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qw::MqttFrameReader reader;
  static qw::JsonFrameWriter writer("fuzz");
  qw::FrameRecord record;
  std::string_view reason;
  if (!reader.Read(qw::ByteView(data, size), record, reason)) {
    if (reason.empty()) __builtin_trap();  // a refusal always names its reason
    return 0;
  }
  if (record.receiver.Length() > qw::MqttFrameReader::kMaxReceiverName) __builtin_trap();
  qw::FrameLayers layers;
  const std::string again(writer.Frame(record, layers));
  qw::FrameRecord second;
  if (!reader.Read(qw::ByteView(again), second, reason)) __builtin_trap();
  if (second.Header().View() != record.Header().View() || second.Info().Chars() != record.Info().Chars())
    __builtin_trap();
  return 0;
}
