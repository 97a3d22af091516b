#include "platform/TerminalStyle.h"

namespace qw {
namespace {

int Foregrounds(TerminalColours colours) { return colours == TerminalColours::Eight ? 8 : 16; }

// Pair 0 and pair 7 trade places (see the header).
int SwapDefault(int index) { return index == 0 ? 7 : index == 7 ? 0 : index; }

}  // namespace

TerminalColours ChooseTerminalColours(bool hasColours, int colours, int pairs) {
  if (!hasColours) return TerminalColours::Mono;
  if (colours >= 256 && pairs >= 128) return TerminalColours::TwoFiftySix;
  if (colours >= 16 && pairs >= 128) return TerminalColours::Sixteen;
  if (colours >= 8 && pairs >= 64) return TerminalColours::Eight;
  return TerminalColours::Mono;
}

CellStyle StyleForAttr(std::uint8_t attr, TerminalColours colours) {
  CellStyle s;
  const bool bright = (attr & 0x08) != 0;
  s.blink = (attr & 0x80) != 0;
  s.foreground = kPcToCursesColour[attr & 0x07];
  s.background = kPcToCursesColour[(attr >> 4) & 0x07];
  switch (colours) {
    case TerminalColours::Mono:
      s.bold = bright;
      s.reverse = s.background != 0;
      s.foreground = 7;
      s.background = 0;
      s.pair = 0;
      break;
    case TerminalColours::Eight:
      s.bold = bright;
      s.pair = SwapDefault(s.background * 8 + s.foreground);
      break;
    case TerminalColours::Sixteen:
      if (bright) s.foreground += 8;
      s.pair = SwapDefault(s.background * 16 + s.foreground);
      break;
    case TerminalColours::TwoFiftySix: {
      const ColourPair nearest = NearestColourPair(attr & 0x0F, (attr >> 4) & 0x07);
      s.pair = SwapDefault(((attr >> 4) & 0x07) * 16 + (attr & 0x0F));
      s.foreground = nearest.foreground;
      s.background = nearest.background;
      break;
    }
  }
  return s;
}

int PairCount(TerminalColours colours) { return colours == TerminalColours::Mono ? 0 : 8 * Foregrounds(colours); }

void PairColours(int pair, TerminalColours colours, int& foreground, int& background) {
  const int n = Foregrounds(colours);
  const int index = SwapDefault(pair);
  if (colours == TerminalColours::TwoFiftySix) {
    // The pair number holds the PC colours (StyleForAttr).
    const ColourPair nearest = NearestColourPair(index % 16, index / 16);
    foreground = nearest.foreground;
    background = nearest.background;
    return;
  }
  foreground = index % n;
  background = index / n;
}

std::string SgrForStyle(const CellStyle& style, TerminalColours colours) {
  std::string sgr = "\x1b[0";
  if (style.bold) sgr += ";1";
  if (style.blink) sgr += ";5";
  if (style.reverse) sgr += ";7";
  if (colours == TerminalColours::TwoFiftySix) {
    sgr += ";38;5;" + std::to_string(style.foreground) + ";48;5;" + std::to_string(style.background);
  } else if (colours != TerminalColours::Mono) {
    if (style.foreground >= 8)
      sgr += ";9" + std::to_string(style.foreground - 8);
    else
      sgr += ";3" + std::to_string(style.foreground);
    sgr += ";4" + std::to_string(style.background);
  }
  sgr += 'm';
  return sgr;
}

TerminalScheme::TerminalScheme(TerminalColours colours, TerminalPaletteKind palette)
    : colours_(colours), palette_(palette) {
  foregrounds_.fill(-1);
  if (colours_ != TerminalColours::TwoFiftySix) return;
  for (int pair = 0; pair < static_cast<int>(pairs_.size()); ++pair) {
    int fg = 0, bg = 0;
    qw::PairColours(pair, colours_, fg, bg);
    pairs_[static_cast<std::size_t>(pair)] = ColourPair{fg, bg};
  }
}

void TerminalScheme::PairColours(int pair, int& foreground, int& background) const {
  if (colours_ != TerminalColours::TwoFiftySix) {
    qw::PairColours(pair, colours_, foreground, background);
    return;
  }
  const ColourPair& p = pairs_[static_cast<std::size_t>(pair)];
  foreground = p.foreground;
  background = p.background;
}

CellStyle TerminalScheme::Style(std::uint8_t attr) const {
  CellStyle s = StyleForAttr(attr, colours_);
  if (colours_ == TerminalColours::TwoFiftySix) {
    PairColours(s.pair, s.foreground, s.background);
  } else if (colours_ != TerminalColours::Mono) {
    if (const int shown = foregrounds_[attr & 0x7F]; shown >= 0) {
      if (colours_ == TerminalColours::Eight) {
        s.foreground = shown & 7;
        s.bold = shown >= 8;
        s.pair = SwapDefault(s.background * 8 + s.foreground);
      } else {
        s.foreground = shown;
        s.pair = SwapDefault(s.background * 16 + s.foreground);
      }
    }
  }
  return s;
}

bool TerminalScheme::MakeReadable(std::uint8_t attr) {
  if (colours_ == TerminalColours::Mono) return false;
  if (colours_ != TerminalColours::TwoFiftySix) {
    // The colour number the terminal shows: bright (8-15) on 8 colours by bold.
    const CellStyle style = Style(attr);
    const int shown = style.foreground + (colours_ == TerminalColours::Eight && style.bold ? 8 : 0);
    const int readable = ReadableForeground(shown, style.background, PaletteColours(palette_), kMinimumContrast);
    if (readable == shown) return false;
    foregrounds_[attr & 0x7F] = static_cast<std::int8_t>(readable);
    return true;
  }
  const int pair = StyleForAttr(attr, colours_).pair;
  const ColourPair readable = ReadableColourPair(attr & 0x0F, (attr >> 4) & 0x07, kMinimumContrast);
  ColourPair& p = pairs_[static_cast<std::size_t>(pair)];
  if (p == readable) return false;
  p = readable;
  return true;
}

}  // namespace qw
