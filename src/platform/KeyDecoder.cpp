#include "platform/KeyDecoder.h"

#include "platform/KeyCodes.h"

namespace qw {
namespace {

// Longest parameter run of a key sequence that is still read; longer ones are dropped.
constexpr int kMaxParamBytes = 16;

// CSI n ~ : the VT220 editing and function keys.
std::uint8_t TildeKeyScan(int n) {
  switch (n) {
    case 1:
    case 7: return key::kScanHome;
    case 2: return key::kScanInsert;
    case 3: return key::kScanDelete;
    case 4:
    case 8: return key::kScanEnd;
    case 5: return key::kScanPageUp;
    case 6: return key::kScanPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return key::FunctionKeyScan(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return key::FunctionKeyScan(n - 11);
    case 23: return key::kScanF11;
    case 24: return key::kScanF12;
    default: return 0;
  }
}

// The final byte of CSI or SS3 cursor keys and F1..F4 (xterm).
std::uint8_t LetterKeyScan(std::uint8_t final) {
  switch (final) {
    case 'A': return key::kScanUp;
    case 'B': return key::kScanDown;
    case 'C': return key::kScanRight;
    case 'D': return key::kScanLeft;
    case 'H': return key::kScanHome;
    case 'F': return key::kScanEnd;
    case 'P': return key::kScanF1;
    case 'Q': return key::kScanF2;
    case 'R': return key::kScanF3;
    case 'S': return key::kScanF4;
    default: return 0;
  }
}

void Typed(char32_t ch, std::string& out) {
  int b = key::TypedCharToKey(ch);
  if (b >= 0) out.push_back(static_cast<char>(b));
}

}  // namespace

void KeyDecoder::Extended(std::uint8_t scan, std::string& out) {
  if (scan == 0) return;
  out.push_back(static_cast<char>(key::kExtended));
  out.push_back(static_cast<char>(scan));
}

void KeyDecoder::Feed(std::uint8_t byte, std::string& out) {
  switch (state_) {
    case State::Ground: Ground(byte, out); return;
    case State::Esc:
      if (byte == '[') {
        state_ = State::Csi;
        firstParam_ = -1;
        inFirstParam_ = true;
        paramBytes_ = 0;
      } else if (byte == 'O') {
        state_ = State::Ss3;
      } else if (byte == key::kEsc) {
        out.push_back(static_cast<char>(key::kEsc));  // the first Esc was the key itself
      } else {
        // Esc and a key at once (Alt+key): both as they are.
        out.push_back(static_cast<char>(key::kEsc));
        state_ = State::Ground;
        Ground(byte, out);
      }
      return;
    case State::Csi:
      if (byte == '[' && paramBytes_ == 0 && firstParam_ < 0) {
        state_ = State::CsiBracket;
      } else if (byte >= 0x30 && byte <= 0x3F) {
        if (++paramBytes_ > kMaxParamBytes) {
          inFirstParam_ = false;
          firstParam_ = -2;  // too long: dropped at its final byte
        } else if (inFirstParam_ && byte >= '0' && byte <= '9') {
          if (firstParam_ < 0) firstParam_ = 0;
          if (firstParam_ < 1000) firstParam_ = firstParam_ * 10 + (byte - '0');
        } else {
          inFirstParam_ = false;
        }
      } else if (byte >= 0x20 && byte <= 0x2F) {
        // Intermediate bytes: no key uses them.
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Ground;
        FinishCsi(byte, out);
      } else {
        // A control byte breaks the sequence off; the byte counts on its own.
        state_ = State::Ground;
        Ground(byte, out);
      }
      return;
    case State::CsiBracket:
      // The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
      state_ = State::Ground;
      if (byte >= 'A' && byte <= 'E') Extended(key::FunctionKeyScan(byte - 'A' + 1), out);
      return;
    case State::Ss3:
      state_ = State::Ground;
      FinishSs3(byte, out);
      return;
    case State::Utf8:
      if ((byte & 0xC0) == 0x80) {
        codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
        ++utf8Seen_;
        if (--utf8Left_ == 0) {
          state_ = State::Ground;
          Typed(codePoint_, out);
        }
      } else {
        // Not UTF-8 after all: a lone lead byte was a Latin-1 character.
        state_ = State::Ground;
        if (utf8Seen_ == 0) Typed(utf8Lead_, out);
        Ground(byte, out);
      }
      return;
  }
}

void KeyDecoder::Ground(std::uint8_t byte, std::string& out) {
  if (byte == key::kEsc) {
    state_ = State::Esc;
  } else if (byte < 0x80) {
    Typed(byte, out);
  } else if ((byte & 0xE0) == 0xC0 || (byte & 0xF0) == 0xE0 || (byte & 0xF8) == 0xF0) {
    utf8Left_ = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : 3;
    codePoint_ = byte & (0x3F >> utf8Left_);
    utf8Lead_ = byte;
    utf8Seen_ = 0;
    state_ = State::Utf8;
  } else {
    Typed(byte, out);  // Latin-1
  }
}

void KeyDecoder::FinishCsi(std::uint8_t final, std::string& out) {
  if (firstParam_ == -2) return;
  if (final == '~') {
    Extended(TildeKeyScan(firstParam_), out);
  } else if (final == 'Z') {
    Extended(key::kScanShiftTab, out);
  } else {
    // Cursor keys, also with modifiers (ESC [ 1 ; 5 C is Ctrl+Right): the key itself.
    Extended(LetterKeyScan(final), out);
  }
}

void KeyDecoder::FinishSs3(std::uint8_t final, std::string& out) {
  if (final == 'M') {
    out.push_back(static_cast<char>(key::kEnter));  // keypad Enter
  } else if (final >= 'p' && final <= 'y') {
    out.push_back(static_cast<char>('0' + (final - 'p')));  // keypad digits in application mode
  } else {
    Extended(LetterKeyScan(final), out);
  }
}

void KeyDecoder::Expire(std::string& out) {
  if (state_ == State::Esc) out.push_back(static_cast<char>(key::kEsc));
  if (state_ == State::Utf8 && utf8Seen_ == 0) Typed(utf8Lead_, out);
  state_ = State::Ground;
}

}  // namespace qw
