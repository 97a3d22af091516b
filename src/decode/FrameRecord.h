#pragma once
// FrameRecord: one received frame, as every source hands it to the frame pipeline and
// every later stage (display, decoders, spies, mail, archive, machine-readable output)
// reads it. The reader owns one and reuses it for every frame; no heap memory.
//
// It carries the frame three ways:
// - the header fields as texts (port to pid below): for the outputs the monitor has
//   always had, the header line, the spies, the archive, the heard list's texts, exactly
//   as ParseMonitorHeader makes them from a monitor header text;
// - the header fields as numbers (addresses, frame type, N(S), N(R), P/F, C/R,
//   modulus): for the machine-readable outputs and every consumer that needs the frame
//   itself, not its text;
// - the information bytes, the raw frame when there is one, and the reception time.
//
// Neither form is made from the other anywhere but in the raw-frame code (ax25/
// RawFrame.h, numbers first) and the header-text code (MonitorHeader.h, which writes the
// texts from the numbers and reads the numbers from the texts): a consumer that needs
// an address reads the numbers where addressesKnown, not the texts again. The DAMA mark
// and the PID conversion are flags (dama, pidConverted), in no text.
//
// Two kinds of sources fill it:
// - Raw sources (KISS, pcap, demo) decode the AX.25 frame and fill every field at once
//   (ax25/RawFrame.h: RawToFrameRecord); the header text is built from the fields only
//   when something asks for Header() (header search, replay file, the pipe servers).
// - Text sources (the FlexPacket/2 and GP/2 readers, the replay source) hand on the
//   header text as received with TakeHeaderText; the pipeline then fills the header
//   fields with ParseMonitorHeader, the numbers read from the texts as well as they can
//   be (addressesKnown, controlKnown). Header() is the text exactly as it arrived.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "decode/Ax25Fields.h"
#include "decode/FrameLimits.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

inline constexpr std::int16_t NoPid = -1;

// The wall clock of the monitor (UTC, sub-second).
using ReceptionTime = std::chrono::system_clock::time_point;

struct FrameRecord {
  // No frame carries more information bytes through the monitor.
  static constexpr std::size_t kMaxInfo = kMaxInfoLength;
  // The longest raw frame kept: ten addresses, two control bytes, the PID and the
  // information bytes fit.
  static constexpr std::size_t kMaxRaw = 600;

  // ---- the header as text ----
  std::uint8_t port = 1;  // radio port, 1 when the header names none; KISS port p is p + 1
  ShortText toCall;       // "CALL" or "CALL-SSID"
  ShortText fromCall;
  ShortText viaList;      // the digipeaters, blank-separated, "*" after each repeated one
  ShortText controlText;  // "I21^", "RR3v", "UI", ... (the header line shows the marks: HeaderLine.h)
  ShortText trailer;      // after " - ": the reception time "HH:MM:SS" for raw sources
  bool dama = false;      // sent by a DAMA master
  // Raw sources: an address's reserved SSID bits are not as AX.25 sets them (HasReservedBitsOff).
  bool reservedBitsOff = false;
  std::int16_t pid = NoPid;   // 0..255 for I and UI frames, NoPid otherwise; 0xBB after the conversion
  bool pidConverted = false;  // a PACSAT broadcast relayed with PID F0 (toCall "QST-1"): pid set to 0xBB

  // ---- the header as numbers ----
  // destination, source and digipeaters hold the frame's addresses. Always for raw
  // sources; for text sources when every call of the header is an AX.25 address.
  // The flag of destination and source is the C bit, that of a digipeater the H bit
  // (has been repeated).
  bool addressesKnown = false;
  Ax25Address destination;
  Ax25Address source;
  std::array<Ax25Address, kAx25MaxDigipeaters> digipeaters{};
  std::uint8_t digipeaterCount = 0;
  // The fields below hold the control field. Always for raw sources; for text sources
  // when the control text has a form the terminal programs write ("I21^", "I12,40^",
  // "RR3v", "SABM+" ...).
  bool controlKnown = false;
  Ax25FrameType type = Ax25FrameType::UI;
  bool modulo128 = false;  // the extended control field of a link set up with SABME
  std::uint8_t nr = 0;     // N(R) of I and S frames
  std::uint8_t ns = 0;     // N(S) of I frames
  bool pollFinal = false;
  Ax25Role role = Ax25Role::Unknown;
  // The control byte(s) as received: one, or two for I and S frames modulo 128. Raw
  // sources only; controlLength is 0 for text sources.
  std::array<std::uint8_t, 2> control{};
  std::uint8_t controlLength = 0;

  // ---- the frame ----
  std::array<std::uint8_t, kMaxInfo> info{};
  std::uint16_t infoLength = 0;
  // The length of the information field as the frame carried it: more than infoLength when
  // a raw frame's field was longer than the kMaxInfo bytes kept (the whole field is then
  // the tail of the raw frame, FullInfo()). A text source's frame is its kept bytes.
  std::uint16_t infoSent = 0;
  // The raw AX.25 frame (addresses to the end of the information field, no FCS) when
  // the source has one; empty for text sources.
  std::array<std::uint8_t, kMaxRaw> raw{};
  std::uint16_t rawLength = 0;
  // When the monitor received the frame, by its own clock; for a capture file the time
  // stamp of the frame's record (which the trailer shows).
  ReceptionTime received{};
  // The source gave a time outside the range a frame may have (support/SourceTime.h):
  // `received` is the monitor's own reception time instead.
  bool timeReplaced = false;
  // The frame came as header text (text sources); its header fields are not filled
  // until ParseMonitorHeader has read the text.
  bool fromHeaderText = false;
  // The receiver that heard the frame, for frames that came from another Quelwick over
  // MQTT (CP850); empty for frames received here.
  ShortText receiver;
  // Which of the monitor's sources delivered it (0: the first, or the only one; the
  // reader sets it), and the name of its port (--source FORM=NAME; empty: none), which
  // the event stream gives it with its port number (events/SourcePorts.h).
  std::uint8_t sourceIndex = 0;
  ShortText portName;

  ByteView Info() const { return ByteView(info.data(), infoLength); }
  ByteView Raw() const { return ByteView(raw.data(), rawLength); }
  // The information field whole: the end of the raw frame when Info() was cut, else Info().
  ByteView FullInfo() const;
  // How many bytes of the field Info() leaves out.
  std::size_t InfoCut() const { return infoSent > infoLength ? infoSent - infoLength : 0; }
  // Keeps at most kMaxInfo (kMaxRaw) bytes; infoSent is the length given.
  void SetInfo(ByteView bytes);
  void SetRaw(ByteView bytes);

  // The monitor header text: for text sources the text as received, for raw sources
  //   [P:]fm SRC to DST[ via DIGIS] ctl CONTROL[ pid HH][ [DAMA]] - HH:MM:SS
  // built from the fields the first time it is asked for (MonitorHeaderText).
  // ParseMonitorHeader of it gives the header fields back.
  const ShortText& Header() const;
  // A text source's frame: the header text as received, the information bytes and the
  // reception time. The header fields wait for ParseMonitorHeader.
  void TakeHeaderText(const ShortText& text, ByteView information, ReceptionTime time);
  // The header fields were (re)filled from numbers: the header text is to be built again.
  void HeaderChanged() { headerBuilt_ = false; }

 private:
  mutable ShortText header_;
  mutable bool headerBuilt_ = false;
};

}  // namespace qw
