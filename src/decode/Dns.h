#pragma once
// A DNS message (UDP port 53): the header decoded into DnsMessage, its questions and
// resource records read one at a time by DnsEntries (with compressed names written out
// in full), and the display of all of it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// How many compression pointers one name may follow. Each must also point before the
// part of the name it was found in, so a pointer loop ends at the first repeat.
inline constexpr int kMaxDnsPointerJumps = 30;

inline constexpr std::uint16_t kDnsTypeA = 1;
inline constexpr std::uint16_t kDnsTypeNs = 2;
inline constexpr std::uint16_t kDnsTypeCname = 5;

// A name as written out: its labels, each followed by ".". As pointers only lead
// backwards, a name never reads a byte twice, so it is no longer than its message;
// names of messages longer than the buffer (no frame carries one) are cut.
struct DnsName {
  static constexpr std::size_t kCapacity = 512;
  std::array<char, kCapacity> chars{};
  std::size_t length = 0;
  bool complete = true;  // false: the message ended inside the name
  bool any = false;      // some label was read (possibly a cut one)

  std::string_view Text() const { return std::string_view(chars.data(), length); }
  void Append(std::string_view text);
};

struct DnsMessage {
  ByteView bytes;         // the message as received
  bool complete = false;  // the 12 header bytes arrived
  std::uint16_t id = 0;
  std::uint16_t flags = 0;
  std::uint16_t questions = 0;
  std::uint16_t answers = 0;
  std::uint16_t authorities = 0;
  std::uint16_t additionals = 0;

  bool Response() const { return (flags & 0x8000) != 0; }

  static constexpr std::size_t kHeaderLength = 12;
};

DnsMessage DecodeDns(ByteView message);

// One question or resource record. The counts are trusted only as far as the bytes go:
// the entry in which the message ends is the last one read.
struct DnsEntry {
  enum class Section : std::uint8_t { Question, Answer, Authority, Additional };
  Section section = Section::Question;
  DnsName name;
  bool typeClassThere = false;  // type and class arrived after a complete name
  std::uint16_t type = 0;
  std::uint16_t dnsClass = 0;
  // Records only:
  bool ttlLengthThere = false;  // time to live and data length arrived
  std::uint32_t ttl = 0;
  std::uint16_t dataLength = 0;
  ByteView data;     // what arrived of the data
  DnsName dataName;  // NS and CNAME: the name in the data

  bool Question() const { return section == Section::Question; }
  bool DataCut() const { return data.size() < dataLength; }
  // The message ends inside this entry.
  bool Cut() const { return !name.complete || !typeClassThere || (!Question() && (!ttlLengthThere || DataCut())); }
};

// Reads the entries of a message in order: questions, answers, authority and additional
// records.
class DnsEntries {
 public:
  explicit DnsEntries(const DnsMessage& message) : message_(message) {}
  // False when there is no further entry (all counted ones read, or the message ended).
  bool Next(DnsEntry& entry);

 private:
  const DnsMessage& message_;
  std::size_t position_ = DnsMessage::kHeaderLength;
  std::uint32_t read_ = 0;
  bool ended_ = false;
};

// Shows the message in the colour current on entry (Farbe_Header_IP). Where the message
// ends before what it announces, the display shows what it has and ends with
// " (Rest fehlt)".
void ShowDns(DecodeContext& ctx, const DnsMessage& message);
void ShowDns(DecodeContext& ctx, ByteView message);

}  // namespace qw
