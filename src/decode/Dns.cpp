#include "decode/Dns.h"

#include <cstdint>

#include "decode/Display.h"
#include "decode/IpNotes.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::size_t kHeaderLength = 12;

constexpr std::uint16_t kResponse = 0x8000;
constexpr std::uint16_t kAuthoritative = 0x0400;
constexpr std::uint16_t kTruncated = 0x0200;
constexpr std::uint16_t kRecursionDesired = 0x0100;
constexpr std::uint16_t kRecursionAvailable = 0x0080;

constexpr std::uint8_t kMaxLabelLength = 63;
constexpr std::uint8_t kPointer = 0xC0;
constexpr std::uint16_t kPointerOffsetMask = 0x3FFF;

constexpr std::uint16_t kTypeA = 1;
constexpr std::uint16_t kTypeNs = 2;
constexpr std::uint16_t kTypeCname = 5;

// Type and class; then time to live and data length.
constexpr std::size_t kTypeClassLength = 4;
constexpr std::size_t kTtlLengthLength = 6;

struct NameResult {
  bool complete = true;  // false: the message ended inside the name at the position
  bool wroteAny = false;
};

NameResult WriteName(ConsoleOutput& out, ByteView message, std::size_t& position) {
  NameResult result;
  std::size_t read = position;
  // Where the part of the name being read began: a pointer must lead before it.
  std::size_t partStart = position;
  // Once a pointer has been followed, `position` stays behind that pointer.
  bool followed = false;
  int jumps = 0;
  // The message ends inside the name: at the caller's position that is a cut name; in
  // a part reached through a pointer the name just ends there.
  auto messageEnded = [&] {
    if (!followed) {
      position = message.size();
      result.complete = false;
    }
    return result;
  };

  for (;;) {
    if (!message.Has(read)) return messageEnded();
    const std::uint8_t length = message[read];
    if (length >= 1 && length <= kMaxLabelLength) {
      const ByteView label = message.Sub(read + 1, length);
      out.Write(label.Chars());
      result.wroteAny = true;
      if (label.size() < length) return messageEnded();
      out.Write(".");
      read += 1u + length;
      continue;
    }
    if (length < kPointer) {
      // A zero byte ends the name; 64..191 are no label lengths and end it too.
      if (!followed) position = read + 1;
      return result;
    }
    if (!message.Has(read, 2)) return messageEnded();
    const std::size_t target = message.Be16(read) & kPointerOffsetMask;
    if (!followed) position = read + 2;
    followed = true;
    if (target >= partStart || ++jumps > kMaxDnsPointerJumps) return result;
    // A pointer to another pointer writes nothing for that part.
    if (message[target] >= kPointer) return result;
    read = target;
    partStart = target;
  }
}

// The note for a message that ends early; right behind a blank it brings none of its own.
void WriteMissing(ConsoleOutput& out, bool afterBlank) {
  out.Write(afterBlank ? kRestMissing.substr(1) : kRestMissing);
}

ShortText TypeClassText(ByteView message, std::size_t position) {
  ShortText text = " -  qtyp=";
  text += WordToText(message.Be16(position));
  text += " qclass=";
  text += WordToText(message.Be16(position + 2));
  return text;
}

// "-Question: " name, type and class; false when the message ended (the note is written).
bool WriteQuestion(DecodeContext& ctx, ByteView message, std::size_t& position) {
  ConsoleOutput& out = ctx.out;
  out.Write("-Question: ");
  const NameResult name = WriteName(out, message, position);
  if (!name.complete || !message.Has(position, kTypeClassLength)) {
    WriteMissing(out, !name.wroteAny);
    return false;
  }
  out.Write(TypeClassText(message, position));
  out.LineEnd();
  position += kTypeClassLength;
  return true;
}

// "-AnswerRR: " name, type, class and the data by type; false when the message ended
// (the note is written).
bool WriteRecord(DecodeContext& ctx, ByteView message, std::size_t& position) {
  ConsoleOutput& out = ctx.out;
  out.Write("-AnswerRR: ");
  const NameResult owner = WriteName(out, message, position);
  if (!owner.complete || !message.Has(position, kTypeClassLength)) {
    WriteMissing(out, !owner.wroteAny);
    return false;
  }
  const std::uint16_t type = message.Be16(position);
  out.Write(TypeClassText(message, position));
  position += kTypeClassLength;
  if (!message.Has(position, kTtlLengthLength)) {
    out.Write(kRestMissing);
    return false;
  }

  // Addresses and names are written behind a label on this line; other data is dumped.
  const bool labelled = type == kTypeA || type == kTypeNs || type == kTypeCname;
  if (type == kTypeA) out.Write("  IP-Adresse: ");
  if (type == kTypeNs) out.Write("  Namserver: ");
  if (type == kTypeCname) out.Write("  Alias: ");
  position += 4;  // time to live
  const std::uint16_t dataLength = message.Be16(position);
  position += 2;
  const ByteView data = message.Sub(position, dataLength);
  const bool cut = data.size() < dataLength;

  bool wroteData = false;
  if (type == kTypeA) {
    if (!data.empty()) {
      ShortText text = WordToText(data[0]);
      text += "...";
      out.Write(text);
      wroteData = true;
    }
  } else if (labelled) {
    // The name may point back anywhere in the message but must end inside its data.
    std::size_t namePosition = position;
    const NameResult name = WriteName(out, message.First(position + dataLength), namePosition);
    wroteData = name.wroteAny;
    if (!name.complete && !cut) out.Write(kRestMissing);
  } else {
    HexDump(ctx, data);  // starts right behind the class, ends its own line
  }
  if (cut) {
    // Behind a label (which ends in a blank) or at the start of a line after the dump.
    WriteMissing(out, !labelled || !wroteData);
    return false;
  }
  if (labelled) out.LineEnd();
  position += dataLength;
  return true;
}

}  // namespace

bool WriteDnsName(DecodeContext& ctx, ByteView message, std::size_t& position) {
  return WriteName(ctx.out, message, position).complete;
}

void ShowDns(DecodeContext& ctx, ByteView message) {
  ConsoleOutput& out = ctx.out;
  out.Write("░░DNS░░"_cp);
  if (message.size() < kHeaderLength) {
    ShowHeaderIncomplete(ctx, message);
    return;
  }
  const std::uint16_t flags = message.Be16(2);
  ShortText line = " Id:";
  line += WordToText(message.Be16(0));
  line += " - ";
  line += " opcode=";
  line += WordToText(static_cast<std::uint16_t>((flags >> 11) & 0x0F));
  line += " rc=";
  line += WordToText(static_cast<std::uint16_t>(flags & 0x0F));
  line += (flags & kResponse) ? " response " : " query ";
  if (flags & kRecursionDesired) line += " recurs.desir.";
  if (flags & kRecursionAvailable) line += " recurs.avail.";
  if (flags & kAuthoritative) line += " Autho.";
  if (flags & kTruncated) line += " Trunc.";
  out.Write(line);
  out.LineEnd();

  const std::uint16_t questions = message.Be16(4);
  const std::uint16_t answers = message.Be16(6);
  const std::uint16_t authorities = message.Be16(8);
  const std::uint16_t additionals = message.Be16(10);
  line = WordToText(questions);
  line += " Frage(n), ";
  line += WordToText(answers);
  line += " RR-Antworte(n), ";
  line += WordToText(authorities);
  line += " AuthRR, ";
  line += WordToText(additionals);
  line += " AddRR ";
  out.Write(line);
  out.LineEnd();

  // Every entry either consumes bytes or ends the display, so the counts cannot make
  // these loops run longer than the message.
  std::size_t position = kHeaderLength;
  for (std::uint32_t i = 0; i < questions; ++i)
    if (!WriteQuestion(ctx, message, position)) return;
  const std::uint32_t records = std::uint32_t{answers} + authorities + additionals;
  for (std::uint32_t i = 0; i < records; ++i)
    if (!WriteRecord(ctx, message, position)) return;
}

}  // namespace qw
