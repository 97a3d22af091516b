#include "platform/TerminalPalette.h"

#include <cmath>
#include <limits>

namespace qw {
namespace {

// Steps of lightening or darkening tried, from none to all the way to white or black.
constexpr int kSteps = 64;

double Linear(std::uint8_t channel) {
  const double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

// `c` moved `step` of kSteps of the way towards `to`.
Rgb Towards(Rgb c, Rgb to, int step) {
  auto mix = [step](std::uint8_t from, std::uint8_t target) {
    return static_cast<std::uint8_t>(std::lround(from + (target - from) * static_cast<double>(step) / kSteps));
  };
  return Rgb{mix(c.r, to.r), mix(c.g, to.g), mix(c.b, to.b)};
}

double PairContrast(int foreground, int background) {
  return ContrastRatio(XtermColour(foreground), XtermColour(background));
}

}  // namespace

Rgb XtermColour(int index) {
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return Rgb{grey, grey, grey};
  }
  const int n = index - 16;
  auto level = [](int v) { return static_cast<std::uint8_t>(v == 0 ? 0 : 55 + 40 * v); };
  return Rgb{level(n / 36), level(n / 6 % 6), level(n % 6)};
}

int NearestXtermColour(Rgb colour) {
  int best = 16;
  long bestDistance = std::numeric_limits<long>::max();
  for (int index = 16; index <= 255; ++index) {
    const Rgb c = XtermColour(index);
    const long dr = c.r - colour.r, dg = c.g - colour.g, db = c.b - colour.b;
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

double ContrastRatio(Rgb a, Rgb b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

ColourPair NearestColourPair(int foreground, int background) {
  return ColourPair{NearestXtermColour(kVgaColours[static_cast<std::size_t>(foreground & 15)]),
                    NearestXtermColour(kVgaColours[static_cast<std::size_t>(background & 7)])};
}

ColourPair ReadableColourPair(int foreground, int background, double minimum) {
  const ColourPair nearest = NearestColourPair(foreground, background);
  if (PairContrast(nearest.foreground, nearest.background) >= minimum) return nearest;
  const Rgb fg = kVgaColours[static_cast<std::size_t>(foreground & 15)];
  const Rgb bg = kVgaColours[static_cast<std::size_t>(background & 7)];
  // The lighter of the two goes towards white, the darker towards black.
  const bool lighterForeground = Luminance(fg) >= Luminance(bg);
  const Rgb white{255, 255, 255}, black{0, 0, 0};
  const Rgb fgEnd = lighterForeground ? white : black;
  const Rgb bgEnd = lighterForeground ? black : white;
  // The smallest step of one of them that reads; else both together.
  for (int step = 1; step <= kSteps; ++step) {
    const ColourPair fgMoved{NearestXtermColour(Towards(fg, fgEnd, step)), nearest.background};
    if (PairContrast(fgMoved.foreground, fgMoved.background) >= minimum) return fgMoved;
    const ColourPair bgMoved{nearest.foreground, NearestXtermColour(Towards(bg, bgEnd, step))};
    if (PairContrast(bgMoved.foreground, bgMoved.background) >= minimum) return bgMoved;
  }
  for (int step = 1; step <= kSteps; ++step) {
    const ColourPair both{NearestXtermColour(Towards(fg, fgEnd, step)), NearestXtermColour(Towards(bg, bgEnd, step))};
    if (PairContrast(both.foreground, both.background) >= minimum) return both;
  }
  return ColourPair{NearestXtermColour(fgEnd), NearestXtermColour(bgEnd)};
}

const std::array<Rgb, 16>& PaletteColours(TerminalPaletteKind kind) {
  return kind == TerminalPaletteKind::LinuxConsole ? kLinuxConsolePalette : kXtermPalette;
}

TerminalPaletteKind PaletteOfTerminal(std::string_view term) {
  return term == "linux" || term.starts_with("linux-") ? TerminalPaletteKind::LinuxConsole : TerminalPaletteKind::Xterm;
}

int ReadableForeground(int foreground, int background, const std::array<Rgb, 16>& palette, double minimum) {
  const Rgb bg = palette[static_cast<std::size_t>(background & 7)];
  auto reads = [&](int colour) { return ContrastRatio(palette[static_cast<std::size_t>(colour & 15)], bg) >= minimum; };
  if (reads(foreground)) return foreground & 15;
  if (reads(foreground ^ 8)) return (foreground ^ 8) & 15;
  constexpr int kBlack = 0, kWhite = 15;
  return ContrastRatio(palette[kBlack], bg) >= ContrastRatio(palette[kWhite], bg) ? kBlack : kWhite;
}

}  // namespace qw
