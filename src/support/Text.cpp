#include "support/Text.h"

#include <array>
#include <string_view>

namespace qw {
namespace {

constexpr char kBlank = ' ';

// The HTML entity of a byte, or an empty view when the byte stands for itself.
std::string_view HtmlEntity(std::uint8_t b) {
  switch (b) {
    case 0x84: return "&auml;";
    case 0x94: return "&ouml;";
    case 0x81: return "&uuml;";
    case 0xE1: return "&szlig;";
    case 0x8E: return "&Auml;";
    case 0x99: return "&Ouml;";
    case 0x9A: return "&Uuml;";
    case 0xAE:
    case '<': return "&lt;";
    case 0xAF:
    case '>': return "&gt;";
    default: return {};
  }
}

char UpperChar(char c) {
  switch (static_cast<std::uint8_t>(c)) {
    case 0x84: return '\x8E';
    case 0x94: return '\x99';
    case 0x81: return '\x9A';
    default: return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
  }
}

char LowerChar(char c) {
  switch (static_cast<std::uint8_t>(c)) {
    case 0x8E: return '\x84';
    case 0x99: return '\x94';
    case 0x9A: return '\x81';
    default: return LowerAsciiChar(c);
  }
}

std::size_t ClampWidth(int width) {
  if (width <= 0) return 0;
  return width > static_cast<int>(ShortText::kCapacity) ? ShortText::kCapacity : static_cast<std::size_t>(width);
}

}  // namespace

ShortText HtmlEscape(const ShortText& text) {
  ShortText out;
  for (char c : text.View()) {
    std::string_view entity = HtmlEntity(static_cast<std::uint8_t>(c));
    if (entity.empty())
      out.Append(c);
    else
      out.Append(entity);
  }
  return out;
}

ShortText UpperText(const ShortText& text) {
  ShortText out;
  for (char c : text.View()) out.Append(UpperChar(c));
  return out;
}

ShortText LowerText(const ShortText& text) {
  ShortText out;
  for (char c : text.View()) out.Append(LowerChar(c));
  return out;
}

char LowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

ShortText Trim(const ShortText& text) {
  ShortText out = text;
  TrimRightInPlace(out);
  TrimLeftInPlace(out);
  return out;
}

void TrimLeftInPlace(ShortText& text) {
  std::size_t count = 0;
  while (count < text.Length() && text[count] == kBlank) ++count;
  text.Erase(0, count);
}

void TrimRightInPlace(ShortText& text) {
  std::size_t length = text.Length();
  while (length > 0 && text[length - 1] == kBlank) --length;
  text.Truncate(length);
}

ShortText RemoveBlanks(const ShortText& text) {
  ShortText out;
  for (char c : text.View())
    if (c != kBlank) out.Append(c);
  return out;
}

void RemoveBlanksInPlace(ShortText& text) { text = RemoveBlanks(text); }

void StripTrailingControls(ShortText& text) {
  std::size_t length = text.Length();
  while (length > 0 && text.ByteAt(length - 1) < 0x20) --length;
  text.Truncate(length);
}

void AppendChar(ShortText& text, char c) { text.Append(c); }

void AppendText(ShortText& text, const ShortText& more) { text.Append(more.View()); }

ShortText Replicate(int count, char c) {
  ShortText out;
  for (std::size_t i = 0; i < ClampWidth(count); ++i) out.Append(c);
  return out;
}

ShortText FitLeft(const ShortText& text, int width) {
  std::size_t wanted = ClampWidth(width);
  ShortText out = text.Sub(0, wanted);
  while (out.Length() < wanted) out.Append(kBlank);
  return out;
}

void PadRightInPlace(ShortText& text, int width) {
  std::size_t wanted = ClampWidth(width);
  while (text.Length() < wanted) text.Append(kBlank);
}

void CutToken(ShortText& source, ShortText& token) {
  const std::size_t length = source.Length();
  // Leading blanks; the last byte is never skipped, so `i` stays inside a non-empty text.
  std::size_t i = 0;
  while (i + 1 < length && source[i] == kBlank) ++i;
  char terminator = kBlank;
  if (i < length && source[i] == '"') {
    terminator = '"';
    ++i;
  }
  token.Clear();
  while (i < length && source[i] != terminator) token.Append(source[i++]);
  // Everything up to and including the terminator goes (all of it when there was none).
  source.Erase(0, i + 1);
}

bool BytesEqual(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t count) {
  for (std::uint16_t i = 0; i < count; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

std::int32_t FindInBuffer(ByteView buffer, const ShortText& pattern) {
  const std::size_t m = pattern.Length();
  if (m > buffer.size()) return -1;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pattern.Data());
  for (std::size_t offset = 0; offset + m <= buffer.size(); ++offset)
    if (BytesEqual(buffer.Sub(offset, m).data(), bytes, static_cast<std::uint16_t>(m)))
      return static_cast<std::int32_t>(offset);
  return -1;
}

bool LooksLikeText(ByteView buffer) {
  const ByteView head = buffer.First(20);
  for (std::size_t i = 0; i < head.size(); ++i)
    if (head[i] == ' ' || head[i] == '\r') return true;
  return false;
}

namespace {

// The control characters that text carries: a bell, a backspace, line ends and tabs, the
// Ctrl-Z that ends a message, the ESC of a colour sequence.
constexpr bool IsTextControl(std::uint8_t c) {
  return c == 0x07 || c == 0x08 || c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x1A || c == 0x1B;
}

constexpr auto kNoTextByte = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = !IsTextControl(static_cast<std::uint8_t>(c));
  table[0x7F] = true;
  return table;
}();

}  // namespace

bool LooksLikeTextByContent(ByteView buffer) {
  // No bytes are no text (the seed's rule says the same).
  if (buffer.empty()) return false;
  std::size_t odd = 0;
  for (std::size_t i = 0; i < buffer.size(); ++i) odd += kNoTextByte[buffer[i]] ? 1 : 0;
  return odd * 16 <= buffer.size();
}

int Pos(const ShortText& text, std::string_view pattern) {
  const std::size_t at = text.View().find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string_view Copy(const ShortText& text, int from, int count) {
  if (count <= 0) return {};
  if (from < 1) from = 1;
  const std::string_view view = text.View();
  const auto start = static_cast<std::size_t>(from - 1);
  if (start >= view.size()) return {};
  return view.substr(start, static_cast<std::size_t>(count));
}

}  // namespace qw
