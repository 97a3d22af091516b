#include "platform/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/KeyCodes.h"

namespace qw {
namespace {

struct DecodeCase {
  const char* name;
  std::string input;  // bytes from the terminal
  std::string keys;   // key bytes, Expire called at the end
};

std::string Ext(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

class KeyDecoderCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderCases, DecodesTerminalBytes) {
  const DecodeCase& c = GetParam();
  KeyDecoder decoder;
  std::string out;
  for (char ch : c.input) decoder.Feed(static_cast<std::uint8_t>(ch), out);
  decoder.Expire(out);
  EXPECT_EQ(out, c.keys);
  EXPECT_FALSE(decoder.Waiting());
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyDecoderCases,
    ::testing::Values(
        DecodeCase{"PlainKeys", "aZ 1\t\r", "aZ 1\t\r"}, DecodeCase{"CtrlKeys", "\x04\x08\x03", "\x04\x08\x03"},
        DecodeCase{"DelIsBackspace", "\x7f", "\x08"}, DecodeCase{"LoneEsc", "\x1b", "\x1b"},
        DecodeCase{"EscEsc", "\x1b\x1b", "\x1b\x1b"}, DecodeCase{"AltKey", "\x1bx", "\x1bx"},
        DecodeCase{"CsiArrows", "\x1b[A\x1b[B\x1b[C\x1b[D",
                   Ext(key::kScanUp) + Ext(key::kScanDown) + Ext(key::kScanRight) + Ext(key::kScanLeft)},
        DecodeCase{"Ss3Arrows", "\x1bOD\x1bOC", Ext(key::kScanLeft) + Ext(key::kScanRight)},
        DecodeCase{"HomeEndAllForms", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
                   Ext(0x47) + Ext(0x4F) + Ext(0x47) + Ext(0x4F) + Ext(0x47) + Ext(0x4F) + Ext(0x47) + Ext(0x4F)},
        DecodeCase{"XtermF1toF4", "\x1bOP\x1bOQ\x1bOR\x1bOS", Ext(0x3B) + Ext(0x3C) + Ext(0x3D) + Ext(0x3E)},
        DecodeCase{"Vt220F1toF5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
                   Ext(0x3B) + Ext(0x3C) + Ext(0x3D) + Ext(0x3E) + Ext(0x3F)},
        DecodeCase{"LinuxConsoleF1toF5", "\x1b[[A\x1b[[E", Ext(0x3B) + Ext(0x3F)},
        DecodeCase{"F6toF12", "\x1b[17~\x1b[21~\x1b[23~\x1b[24~", Ext(0x40) + Ext(0x44) + Ext(0x85) + Ext(0x86)},
        DecodeCase{"EditingKeys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", Ext(0x52) + Ext(0x53) + Ext(0x49) + Ext(0x51)},
        DecodeCase{"ModifiersIgnored", "\x1b[1;5C\x1b[1;2P\x1b[5;3~", Ext(0x4D) + Ext(0x3B) + Ext(0x49)},
        DecodeCase{"ShiftTab", "\x1b[Z", Ext(key::kScanShiftTab)},
        DecodeCase{"UnknownSequencesDropped", "a\x1b[99~b\x1b[200~c\x1b[Ed", "abcd"},
        DecodeCase{"OverlongSequenceDropped", "\x1b[" + std::string(40, '1') + "~x", "x"},
        DecodeCase{"ControlByteBreaksSequence", "\x1b[1\x04", "\x04"},
        DecodeCase{"KeypadEnterAndDigits", "\x1bOM\x1bOq", "\r1"},
        DecodeCase{"Utf8Umlauts", "ä ö ü ß Ä Ö Ü", "\x84 \x94 \x81 \xE1 \x8E \x99 \x9A"},
        DecodeCase{"Utf8WithoutCp850Dropped", "a€b", "ab"}, DecodeCase{"Latin1Fallback", "\xe4x\xfc", "\x84x\x81"},
        DecodeCase{"LoneLeadByteIsLatin1", "a\xc3", "a\xC7"}, DecodeCase{"UnfinishedUtf8Dropped", "a\xe2\x82", "a"},
        DecodeCase{"BrokenUtf8Dropped", "\xe2\x82z", "z"},
        // A NUL as a key byte would start an extended key and swallow the next key.
        DecodeCase{"NulDropped", std::string("a\0Hb", 4), "aHb"}, DecodeCase{"OverlongNulDropped", "a\xc0\x80H", "aH"}),
    [](const ::testing::TestParamInfo<DecodeCase>& p) { return std::string(p.param.name); });

TEST(KeyDecoder, EscWaitsForTheNextByteOrExpire) {
  KeyDecoder decoder;
  std::string out;
  decoder.Feed(0x1B, out);
  EXPECT_TRUE(decoder.Waiting());
  EXPECT_EQ(out, "");
  decoder.Feed('[', out);
  EXPECT_TRUE(decoder.Waiting());
  decoder.Feed('D', out);
  EXPECT_EQ(out, Ext(key::kScanLeft));
  EXPECT_FALSE(decoder.Waiting());
}

}  // namespace
}  // namespace qw
