#pragma once
// Frames for the store's tests: raw frames made from text, and a text source's frame,
// each turned into its record and decoded layers as the pipeline does, at a chosen time.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ax25/RawFrame.h"
#include "decode/AprsFrame.h"
#include "decode/FrameLayers.h"
#include "decode/MonitorHeader.h"
#include "store/StoreDatabase.h"
#include "store/StoreSchema.h"
#include "testsupport/RawAx25Frame.h"

namespace qw::test {

// 2026-12-22 06:00:00 UTC, and times relative to it.
inline constexpr std::int64_t kBaseMs = 1'798'005'600'000;
// The store's time (microseconds) of `msAfterBase`.
inline constexpr std::int64_t Us(std::int64_t msAfterBase) { return (kBaseMs + msAfterBase) * 1000; }
inline ReceptionTime At(std::int64_t msAfterBase) { return FromMicros(Us(msAfterBase)); }

struct TestFrame {
  FrameRecord record;
  FrameLayers layers;
};

inline void DecodeFor(TestFrame& frame) {
  frame.layers.Clear();
  if (frame.record.pid < 0) return;
  std::optional<AprsFrameInput> aprs;
  if (IsUiFrame(frame.record))
    aprs = AprsFrameInput{{frame.record.fromCall.View(), frame.record.toCall.View()}, nullptr};
  DecodeLayers(static_cast<std::uint8_t>(frame.record.pid & 0xFF), frame.record.Info(), frame.layers,
               aprs ? &*aprs : nullptr);
}

// A raw frame (see RawFrame) received at `time`, with `ns`/`nr` for I and S frames.
inline std::unique_ptr<TestFrame> Raw(std::int64_t msAfterBase, std::string_view from, std::string_view to,
                                      std::vector<std::string_view> via = {}, std::string_view info = "",
                                      Ax25FrameType type = Ax25FrameType::UI, std::uint8_t pid = 0xF0,
                                      std::uint8_t ns = 0, std::uint8_t nr = 0, std::uint8_t kissPort = 0) {
  Ax25Frame frame;
  ParseAx25Address(to, frame.destination);
  ParseAx25Address(from, frame.source);
  for (std::string_view digi : via) {
    const bool repeated = digi.ends_with('*');
    Ax25Address& address = frame.digipeaters[frame.digipeaterCount++];
    ParseAx25Address(repeated ? digi.substr(0, digi.size() - 1) : digi, address);
    address.flag = repeated;
  }
  frame.type = type;
  frame.ns = ns;
  frame.nr = nr;
  frame.SetRole(Ax25Role::Command);
  if (frame.HasPid()) frame.pid = pid;
  frame.info = ByteView(info);
  std::array<std::uint8_t, 600> buffer{};
  const std::size_t length = EncodeAx25Frame(frame, buffer);
  auto made = std::make_unique<TestFrame>();
  RawToFrameRecord(ByteView(buffer.data(), length), false, At(msAfterBase), made->record, kissPort);
  DecodeFor(*made);
  return made;
}

// A text source's frame (FlexPacket/2, GP/2, a replay file): header text and info.
inline std::unique_ptr<TestFrame> Text(std::int64_t msAfterBase, std::string_view header, std::string_view info) {
  auto made = std::make_unique<TestFrame>();
  made->record.TakeHeaderText(ShortText(header), ByteView(info), At(msAfterBase));
  ParseMonitorHeader(made->record.Header(), made->record);
  DecodeFor(*made);
  return made;
}

// Where a contract test's database lives: a fresh SQLite file or PostgreSQL database
// for every test.
class StoreTarget {
 public:
  virtual ~StoreTarget() = default;
  virtual std::string Name() const = 0;
  // A new, empty place for a database (the next Open makes it).
  virtual void Fresh() = 0;
  virtual std::unique_ptr<StoreDatabase> Open(bool write, std::string& error,
                                              const StoreSchema& schema = CurrentStoreSchema()) = 0;
};

}  // namespace qw::test
