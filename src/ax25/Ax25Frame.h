#pragma once
// A raw AX.25 frame (the address field to the end of the information field: no flags,
// no FCS) decoded into its fields, and built from them.
//
// The decoder is strict and checks the frame once; a frame it accepts can be formatted
// without further checks. It refuses, with a reason, frames shorter than two addresses
// and a control byte, an address field that does not end before the bytes do or before
// a tenth address, callsigns that are not 1 to 6 letters or digits followed only by
// padding (blanks, or NULs as some satellites send), and I or UI frames without their
// PID byte. It never reads past the bytes it is given.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "decode/Ax25Fields.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

struct Ax25Frame {
  Ax25Address destination;
  Ax25Address source;
  std::array<Ax25Address, kAx25MaxDigipeaters> digipeaters{};
  std::uint8_t digipeaterCount = 0;

  Ax25FrameType type = Ax25FrameType::UI;
  // The control field is two bytes for I and S frames of a modulo-128 link.
  bool modulo128 = false;
  std::uint8_t nr = 0;  // I and S frames
  std::uint8_t ns = 0;  // I frames
  bool pollFinal = false;
  // The unnumbered control byte with the P/F bit cleared (kept for UnknownU).
  std::uint8_t modifier = 0x03;

  std::int16_t pid = -1;  // I and UI frames; -1 for every other type
  ByteView info;          // the information field; a view into the decoded bytes

  Ax25Role Role() const;
  // Sets the C bits of destination and source for `role` (Unknown: both clear).
  void SetRole(Ax25Role role);
  bool HasPid() const { return type == Ax25FrameType::I || type == Ax25FrameType::UI; }
  // I and S frames: the ones whose control field differs between modulo 8 and 128.
  bool Numbered() const;
};

enum class Ax25DecodeResult : std::uint8_t {
  Ok,
  TooShort,            // fewer than 15 bytes
  MissingSource,       // the address field ends after the destination
  AddressNotEnded,     // the bytes end inside the address field
  TooManyDigipeaters,  // no end of the address field after the eighth digipeater
  BadCallsign,         // a callsign character other than a letter, digit or padding
  MissingControl,      // the frame ends after the address field, or inside a two-byte control field
  MissingPid,          // an I or UI frame without its PID byte
};

// A short English name of the result, for logs and test messages.
std::string_view Ax25DecodeResultName(Ax25DecodeResult result);

// Decodes `raw` into `frame`. `modulo128` is the caller's knowledge that the link uses
// the extended control field (a SABME was seen). `frame.info` points into `raw`.
// On failure `frame` is left in an unspecified state. The addresses and the frame type
// come out the same in both moduli, and a frame the modulo-128 decoding accepts is
// accepted modulo 8 as well, so a caller that does not know the link yet may decode
// modulo 8 first and decode a Numbered() frame again once it knows.
Ax25DecodeResult DecodeAx25Frame(ByteView raw, bool modulo128, Ax25Frame& frame);

// Builds the raw frame into `buffer` and returns its length: the extension bit is set
// on the last address, the control field follows the frame type (two bytes for I and S
// frames when `modulo128`), the PID byte follows for I and UI frames. Returns 0 when the
// frame cannot be built: a bad callsign, SSID or reserved bits, more than eight
// digipeaters, sequence numbers beyond the modulus, an I or UI frame without a PID in
// 0..255, or a buffer too small.
std::size_t EncodeAx25Frame(const Ax25Frame& frame, std::span<std::uint8_t> buffer);

}  // namespace qw
