#pragma once
// Serves frames on the two GP/2 monitor pipes as that program does, in either record
// format: the command pipe "\PIPE\GP\MONITOR\CMD" and the data pipe
// "\PIPE\GP\MONITOR\DATA" each send a greeting ended by 0x1A when the monitor opens
// them; then the data pipe carries each frame as a header record and a data record.
//
//   variant 1, byte-mode pipes       1, header text, 0    2, lo, hi, information bytes
//   variant 2, message-mode pipes    1, header text       2, information bytes (one message each)
//
// A frame without information bytes goes only in variant 2 (a data message of the type
// byte alone); in variant 1 a data record of length 0 is not something a reader can rely
// on, so such frames are left out there. A header byte 0 would end a variant 1 header
// early and is left out of it. The monitor reads the greetings of both pipes before it
// reads records; the command pipe carries nothing else.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decode/FrameRecord.h"
#include "link/Gp2Variant.h"
#include "platform/OsCodes.h"
#include "platform/PipeMode.h"
#include "platform/PipeServer.h"

namespace qw {

class Gp2Server {
 public:
  static constexpr std::uint8_t kHeaderType = 1;
  static constexpr std::uint8_t kDataType = 2;
  static constexpr std::size_t kMaxData = FrameRecord::kMaxInfo;
  // The greetings (each ended by 0x1A); the monitor writes them on one line, data first.
  static constexpr std::string_view kDataGreeting = " GP/2-Monitor (quelwick-feed):\x1A";
  static constexpr std::string_view kCommandGreeting = " Monitor-Pipes bereit\x1A";
  // How long the data pipe is waited for once the command pipe has its client: a monitor
  // opens it right after the command pipe, one that did not has given up.
  static constexpr int kDataPipeWaitMs = 5000;

  explicit Gp2Server(Gp2Variant variant, int dataPipeWaitMs = kDataPipeWaitMs);
  Gp2Server(const Gp2Server&) = delete;
  Gp2Server& operator=(const Gp2Server&) = delete;

  // Byte mode for variant 1, message mode for variant 2.
  static PipeMode ModeOf(Gp2Variant variant) {
    return variant == Gp2Variant::Messages ? PipeMode::Message : PipeMode::Byte;
  }

  // Makes both pipes in `pipeDir` (the default pipe folder when empty): 0 or the code of
  // the pipe that could not be made.
  OsCode Create(std::string_view pipeDir = {});
  // Waits up to `timeoutMs` for the monitor on the command pipe, then for it on the data
  // pipe, and greets on each: 0 once both are attached, else the code (640: timeout).
  OsCode Accept(int timeoutMs);
  bool HasClient() const { return command_.HasClient() && data_.HasClient(); }

  // Writes the frame's two records on the data pipe: 0, or the pipe's code (109 when the
  // monitor has gone). A frame the variant cannot carry writes nothing and gives 0.
  OsCode Serve(const FrameRecord& frame);
  bool Carries(const FrameRecord& frame) const { return Carries(variant_, frame); }
  static bool Carries(Gp2Variant variant, const FrameRecord& frame) {
    return frame.infoLength > 0 || variant == Gp2Variant::Messages;
  }

  // Ends the monitor's connection on both pipes; they take the next monitor.
  void Disconnect();
  // Ends the connection and removes the pipes.
  void Close();

  const std::string& CommandSocketPath() const { return command_.SocketPath(); }
  const std::string& DataSocketPath() const { return data_.SocketPath(); }
  Gp2Variant Variant() const { return variant_; }

  // The records as they go on the data pipe (tests use them as reference): each returns
  // the record's length in `out`, which holds kMaxRecord bytes.
  static constexpr std::size_t kMaxRecord = 3 + kMaxData;
  static std::size_t EncodeHeaderRecord(Gp2Variant variant, const ShortText& header, std::uint8_t* out);
  static std::size_t EncodeDataRecord(Gp2Variant variant, ByteView info, std::uint8_t* out);

 private:
  const Gp2Variant variant_;
  const int dataPipeWaitMs_;
  PipeServer command_;
  PipeServer data_;
  std::uint8_t buffer_[2 * kMaxRecord]{};
};

}  // namespace qw
