#include "decode/Dns.h"

#include <cstdint>

#include "decode/Display.h"
#include "decode/IpNotes.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::uint16_t kResponse = 0x8000;
constexpr std::uint16_t kAuthoritative = 0x0400;
constexpr std::uint16_t kTruncated = 0x0200;
constexpr std::uint16_t kRecursionDesired = 0x0100;
constexpr std::uint16_t kRecursionAvailable = 0x0080;

constexpr std::uint8_t kMaxLabelLength = 63;
constexpr std::uint8_t kPointer = 0xC0;
constexpr std::uint16_t kPointerOffsetMask = 0x3FFF;

// Type and class; then time to live and data length.
constexpr std::size_t kTypeClassLength = 4;
constexpr std::size_t kTtlLengthLength = 6;

// Reads the name at `position` into `name`, following compression pointers, and
// advances `position` past it (to the end of the message when the message ends inside
// the name at the position).
void ReadName(ByteView message, std::size_t& position, DnsName& name) {
  name = DnsName();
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
      name.complete = false;
    }
  };

  for (;;) {
    if (!message.Has(read)) return messageEnded();
    const std::uint8_t length = message[read];
    if (length >= 1 && length <= kMaxLabelLength) {
      const ByteView label = message.Sub(read + 1, length);
      name.Append(label.Chars());
      name.any = true;
      if (label.size() < length) return messageEnded();
      name.Append(".");
      read += 1u + length;
      continue;
    }
    if (length < kPointer) {
      // A zero byte ends the name; 64..191 are no label lengths and end it too.
      if (!followed) position = read + 1;
      return;
    }
    if (!message.Has(read, 2)) return messageEnded();
    const std::size_t target = message.Be16(read) & kPointerOffsetMask;
    if (!followed) position = read + 2;
    followed = true;
    if (target >= partStart || ++jumps > kMaxDnsPointerJumps) return;
    // A pointer to another pointer adds nothing for that part.
    if (message[target] >= kPointer) return;
    read = target;
    partStart = target;
  }
}

// Fills the record part of `entry` behind its type and class; `position` stands there.
void ReadRecordData(ByteView message, std::size_t& position, DnsEntry& entry) {
  entry.ttlLengthThere = message.Has(position, kTtlLengthLength);
  if (!entry.ttlLengthThere) return;
  entry.ttl = message.Be32(position);
  entry.dataLength = message.Be16(position + 4);
  position += kTtlLengthLength;
  entry.data = message.Sub(position, entry.dataLength);
  if (entry.type == kDnsTypeNs || entry.type == kDnsTypeCname) {
    // The name may point back anywhere in the message but must end inside its data.
    std::size_t namePosition = position;
    ReadName(message.First(position + entry.dataLength), namePosition, entry.dataName);
  }
  position += entry.dataLength;
}

// The note for a message that ends early; right behind a blank it brings none of its own.
void WriteMissing(ConsoleOutput& out, bool afterBlank) {
  out.Write(afterBlank ? kRestMissing.substr(1) : kRestMissing);
}

ShortText TypeClassText(const DnsEntry& entry) {
  ShortText text = " -  qtyp=";
  text += WordToText(entry.type);
  text += " qclass=";
  text += WordToText(entry.dnsClass);
  return text;
}

// "-Question: " name, type and class.
void WriteQuestion(ConsoleOutput& out, const DnsEntry& entry) {
  out.Write("-Question: ");
  out.Write(entry.name.Text());
  if (!entry.name.complete || !entry.typeClassThere) {
    WriteMissing(out, !entry.name.any);
    return;
  }
  out.Write(TypeClassText(entry));
  out.LineEnd();
}

// "-AnswerRR: " name, type, class and the data by type.
void WriteRecord(DecodeContext& ctx, const DnsEntry& entry) {
  ConsoleOutput& out = ctx.out;
  out.Write("-AnswerRR: ");
  out.Write(entry.name.Text());
  if (!entry.name.complete || !entry.typeClassThere) {
    WriteMissing(out, !entry.name.any);
    return;
  }
  out.Write(TypeClassText(entry));
  if (!entry.ttlLengthThere) {
    out.Write(kRestMissing);
    return;
  }

  // Addresses and names are written behind a label on this line; other data is dumped.
  const std::uint16_t type = entry.type;
  const bool labelled = type == kDnsTypeA || type == kDnsTypeNs || type == kDnsTypeCname;
  if (type == kDnsTypeA) out.Write("  IP-Adresse: ");
  if (type == kDnsTypeNs) out.Write("  Namserver: ");
  if (type == kDnsTypeCname) out.Write("  Alias: ");
  const bool cut = entry.DataCut();

  bool wroteData = false;
  if (type == kDnsTypeA) {
    if (!entry.data.empty()) {
      ShortText text = WordToText(entry.data[0]);
      text += "...";
      out.Write(text);
      wroteData = true;
    }
  } else if (labelled) {
    out.Write(entry.dataName.Text());
    wroteData = entry.dataName.any;
    if (!entry.dataName.complete && !cut) out.Write(kRestMissing);
  } else {
    HexDump(ctx, entry.data);  // starts right behind the class, ends its own line
  }
  if (cut) {
    // Behind a label (which ends in a blank) or at the start of a line after the dump.
    WriteMissing(out, !labelled || !wroteData);
    return;
  }
  if (labelled) out.LineEnd();
}

}  // namespace

void DnsName::Append(std::string_view text) {
  for (char c : text) {
    if (length == chars.size()) return;
    chars[length++] = c;
  }
}

DnsMessage DecodeDns(ByteView bytes) {
  DnsMessage message;
  message.bytes = bytes;
  message.complete = bytes.size() >= DnsMessage::kHeaderLength;
  if (!message.complete) return message;
  message.id = bytes.Be16(0);
  message.flags = bytes.Be16(2);
  message.questions = bytes.Be16(4);
  message.answers = bytes.Be16(6);
  message.authorities = bytes.Be16(8);
  message.additionals = bytes.Be16(10);
  return message;
}

bool DnsEntries::Next(DnsEntry& entry) {
  const DnsMessage& m = message_;
  if (ended_ || !m.complete) return false;
  const std::uint32_t records = std::uint32_t{m.answers} + m.authorities + m.additionals;
  if (read_ >= std::uint32_t{m.questions} + records) return false;
  // Every entry either consumes bytes or is the last, so the counts cannot make the
  // reading run longer than the message.
  const ByteView message = m.bytes;
  entry = DnsEntry();
  const std::uint32_t questions = m.questions;
  if (read_ < questions)
    entry.section = DnsEntry::Section::Question;
  else if (read_ < questions + m.answers)
    entry.section = DnsEntry::Section::Answer;
  else if (read_ < questions + m.answers + m.authorities)
    entry.section = DnsEntry::Section::Authority;
  else
    entry.section = DnsEntry::Section::Additional;
  ++read_;

  ReadName(message, position_, entry.name);
  entry.typeClassThere = entry.name.complete && message.Has(position_, kTypeClassLength);
  if (entry.typeClassThere) {
    entry.type = message.Be16(position_);
    entry.dnsClass = message.Be16(position_ + 2);
    position_ += kTypeClassLength;
    if (!entry.Question()) ReadRecordData(message, position_, entry);
  }
  ended_ = entry.Cut();
  return true;
}

void ShowDns(DecodeContext& ctx, ByteView message) { ShowDns(ctx, DecodeDns(message)); }

void ShowDns(DecodeContext& ctx, const DnsMessage& message) {
  ConsoleOutput& out = ctx.out;
  out.Write("░░DNS░░"_cp);
  if (!message.complete) {
    ShowHeaderIncomplete(ctx, message.bytes);
    return;
  }
  const std::uint16_t flags = message.flags;
  ShortText line = " Id:";
  line += WordToText(message.id);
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

  line = WordToText(message.questions);
  line += " Frage(n), ";
  line += WordToText(message.answers);
  line += " RR-Antworte(n), ";
  line += WordToText(message.authorities);
  line += " AuthRR, ";
  line += WordToText(message.additionals);
  line += " AddRR ";
  out.Write(line);
  out.LineEnd();

  DnsEntries entries(message);
  DnsEntry entry;
  while (entries.Next(entry)) {
    if (entry.Question())
      WriteQuestion(out, entry);
    else
      WriteRecord(ctx, entry);
  }
}

}  // namespace qw
