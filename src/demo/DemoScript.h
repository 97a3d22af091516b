#pragma once
// DemoScript: builds the raw AX.25 frames of the demo scene. Frames are described by
// their fields and encoded once, when the scene is built; the demo source then plays
// them through the same formatter as frames from a real TNC.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "decode/Pids.h"
#include "support/ByteView.h"

namespace qw {

class DemoScript {
 public:
  struct Entry {
    std::vector<std::uint8_t> raw;
    bool modulo128 = false;
  };

  // A frame with its addresses filled in. `via` lists digipeaters separated by blanks
  // or commas; a "*" after one marks it as repeated.
  static Ax25Frame Frame(std::string_view from, std::string_view to, std::string_view via = {});

  // Encodes and appends a frame; `info` is its information field (I and UI frames).
  void Add(Ax25Frame frame, ByteView info = {});
  void Add(Ax25Frame frame, std::string_view info) { Add(frame, ByteView(info)); }
  // Appends bytes as they are (frames the decoder must refuse, for instance).
  void AddRaw(std::vector<std::uint8_t> raw) { entries_.push_back(Entry{std::move(raw), false}); }

  void Ui(std::string_view from, std::string_view to, std::string_view via, std::uint8_t pid, ByteView info);
  void Ui(std::string_view from, std::string_view to, std::string_view via, std::uint8_t pid, std::string_view info) {
    Ui(from, to, via, pid, ByteView(info));
  }

  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// One connected AX.25 link between two stations, keeping the send and receive state
// variables of both sides, so that the scene's sequence numbers are those of a real
// modulo-8 session.
class DemoLink {
 public:
  DemoLink(DemoScript& script, std::string_view caller, std::string_view callee, std::string_view via = {});

  void Connect();     // SABM command with poll, UA response with final
  void Disconnect();  // DISC command with poll, UA response with final
  // An I frame from the caller (`fromCaller`) or the callee, PID F0 unless given.
  void Info(bool fromCaller, std::string_view text, bool poll = false, std::uint8_t pid = kPidText);
  void Info(bool fromCaller, ByteView bytes, bool poll, std::uint8_t pid);
  // Supervisory frames acknowledging what the other side sent.
  void Rr(bool fromCaller, bool pollFinal = false, bool command = false);
  void Rnr(bool fromCaller);
  // Rejects from the frame after the last in-sequence one; the other side resends from there.
  void Rej(bool fromCaller);
  // Sequence number the given side will send next.
  std::uint8_t NextSend(bool fromCaller) const { return fromCaller ? callerVs_ : calleeVs_; }
  // Makes the given side send again from `ns` (after a reject).
  void Rewind(bool fromCaller, std::uint8_t ns) { (fromCaller ? callerVs_ : calleeVs_) = ns & 7; }
  // Lets the frame the given side sends next be lost on the channel (sequence advances).
  void Lose(bool fromCaller) { Advance(fromCaller); }

 private:
  Ax25Frame From(bool fromCaller) const;
  void Advance(bool fromCaller);
  // The unnumbered `command` from the caller with poll, the callee's UA with final.
  void CommandAndUa(Ax25FrameType command);
  // An S frame of `type` from the given side, acknowledging what it has taken in.
  Ax25Frame Supervisory(bool fromCaller, Ax25FrameType type, Ax25Role role = Ax25Role::Response) const;

  DemoScript& script_;
  std::string caller_, callee_, via_, viaBack_;
  std::uint8_t callerVs_ = 0, calleeVs_ = 0;  // next N(S) each side sends
  std::uint8_t callerVr_ = 0, calleeVr_ = 0;  // next N(S) each side expects
};

}  // namespace qw
