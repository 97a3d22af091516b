#pragma once
// MachineOutput: the machine-readable outputs of one program, one JSON object a frame
// (JsonFrame.h) written to a JSON Lines file (--json-out FILE, "-" for stdout) and
// published to an MQTT broker (--mqtt-out URL). Each output has a thread of its own
// behind a bounded queue of finished objects (LineQueue.h, MqttClient.h), so a slow
// disk or an absent broker never holds up the radio side for long.
//
// What the outputs have to tell the user (a failed write, once; the broker going away
// and coming back) goes to the notice function, called on the thread that logs frames
// (with the next frame, or at the end).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/FrameLog.h"
#include "mqtt/MqttClient.h"
#include "output/JsonFrame.h"
#include "output/JsonHeard.h"
#include "output/LineQueue.h"
#include "platform/Syscalls.h"

namespace qw {

class MachineOutput : public FrameLog, private MqttClient::Listener {
 public:
  using NoticeFunction = std::function<void(std::string_view)>;

  // `receiver` is the "source" member of the objects (--name). The JSON Lines file is
  // opened, written and closed through `calls`.
  explicit MachineOutput(std::string receiver, Syscalls& calls = SystemCalls());
  ~MachineOutput() override;

  // The JSON Lines file, appended to ("-": stdout); false with a message in `error`.
  bool OpenJson(const std::string& path, std::string& error);
  // The broker: the first connection is made here; false with a message in `error`.
  bool OpenMqtt(const MqttEndpoint& endpoint, const MqttLogin& login, std::string& error,
                MqttClient::Options options = {});
  void SetNotices(NoticeFunction notices) { notices_ = std::move(notices); }

  void LogFrame(const FrameRecord& record, const FrameLayers& layers) override;
  // A frame that a source received and left out as malformed, at the time it comes.
  void LogMalformedFrame(std::string_view reason, ByteView bytes) override;

  // A station of the heard list, to the JSON Lines file only (an MQTT subscriber takes
  // frames, so the broker gets none of these).
  void LogHeard(const HeardStation& station, HeardChange change, ReceptionTime when,
                const std::optional<GeoPoint>& home);

  // Writes and sends what waits, ends the threads and tells what is left to tell.
  void Finish();

 private:
  void OnMqttNotice(std::string_view line) override;
  void Emit(std::string_view object);
  void TellNotices();

  Syscalls& calls_;
  JsonFrameWriter writer_;
  JsonHeardWriter heardWriter_;
  std::unique_ptr<LineQueue> json_;
  std::unique_ptr<MqttClient> mqtt_;
  NoticeFunction notices_;
  std::mutex noticeMutex_;
  std::vector<std::string> pending_;
  std::atomic<bool> noticePending_{false};
};

}  // namespace qw
