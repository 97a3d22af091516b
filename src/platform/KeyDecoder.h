#pragma once
// Turns the bytes a terminal sends for keys into the monitor's key bytes (KeyCodes.h):
// escape sequences of the cursor and function keys (xterm, VT220, the Linux console)
// become kExtended and a scan code, UTF-8 characters their CP850 byte, DEL Backspace.
// Used where keys are read from a terminal without curses (a terminal stdin in line
// mode).
//
// An Esc can start a sequence or be the Esc key: it stays pending until the next byte,
// or until the reader sees nothing more arrive within kEscTimeoutMs and calls Expire.
// Unknown sequences and characters without a CP850 byte are dropped. A byte above 0x7F
// that does not start a UTF-8 character (or is not followed by its continuation) is
// taken as Latin-1.

#include <cstdint>
#include <string>

namespace qw {

class KeyDecoder {
 public:
  static constexpr int kEscTimeoutMs = 25;

  // Feeds one byte; appends the key bytes it completes to `out`.
  void Feed(std::uint8_t byte, std::string& out);
  // Nothing more came: a pending Esc is the Esc key; an unfinished sequence is dropped.
  void Expire(std::string& out);
  // True while the decoder waits for the rest of a sequence or character.
  bool Waiting() const { return state_ != State::Ground; }

 private:
  enum class State { Ground, Esc, Csi, CsiBracket, Ss3, Utf8 };

  void Ground(std::uint8_t byte, std::string& out);
  void FinishCsi(std::uint8_t final, std::string& out);
  void FinishSs3(std::uint8_t final, std::string& out);
  static void Extended(std::uint8_t scan, std::string& out);

  State state_ = State::Ground;
  // CSI: the first numeric parameter (-1 when none), and whether more followed.
  int firstParam_ = -1;
  bool inFirstParam_ = true;
  int paramBytes_ = 0;
  // UTF-8: the code point so far and the continuation bytes still expected.
  char32_t codePoint_ = 0;
  int utf8Left_ = 0;
  int utf8Seen_ = 0;
  std::uint8_t utf8Lead_ = 0;
};

}  // namespace qw
