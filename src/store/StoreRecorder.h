#pragma once
// StoreRecorder: what the store does with each frame of the event stream, on the store's
// thread: the frame's JSON object written by the machine output's own writer (so the
// decoded column is exactly what --json-out writes), its row filled, its share of the
// channel's time estimated as the heard list's channel load estimates it, and the row
// handed to the writer.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "decode/FrameLayers.h"
#include "decode/FrameRecord.h"
#include "heard/ChannelLoad.h"
#include "output/JsonFrame.h"
#include "store/StoreWriter.h"

namespace qw {

class StoreRecorder {
 public:
  // `receiver` names this monitor (--name), as in the JSON objects; `baud` and
  // `txDelayMs` are the settings the airtime is estimated with.
  StoreRecorder(std::unique_ptr<StoreDatabase> database, StoreLimits limits, std::string receiver, std::uint32_t baud,
                std::uint32_t txDelayMs, StoreWriter::Notice notice);

  // A frame whose header fields are filled, with its decoded layers.
  void Frame(const FrameRecord& record, const FrameLayers& layers);
  // A frame the source received malformed.
  void Malformed(ReceptionTime received, std::string_view reason, ByteView raw);
  void Tick() { writer_.Tick(); }
  void Finish() { writer_.Finish(); }
  StoreWriter& Writer() { return writer_; }

 private:
  JsonFrameWriter json_;
  ChannelLoad airtime_;
  StoreWriter writer_;
};

}  // namespace qw
