#include "aprs/AprsMessage.h"

#include "aprs/AprsFields.h"
#include "aprs/AprsTelemetry.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

constexpr std::size_t kAddresseeLength = 9;
constexpr std::size_t kMaxIdLength = 5;

bool IdCharacters(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdLength) return false;
  for (char c : id)
    if (!IsAlnum(static_cast<std::uint8_t>(c))) return false;
  return true;
}

// The message number: after the only '{' of the text, one to five letters or digits,
// or the reply-ack form {NN} and {NN}AA.
void SplitMessageId(ShortText text, AprsResult& result) {
  const std::string_view view = text.View();
  const std::size_t brace = view.find('{');
  if (brace == std::string_view::npos || view.find('{', brace + 1) != std::string_view::npos) {
    result.text = text;
    return;
  }
  std::string_view id = view.substr(brace + 1);
  while (!id.empty() && id.back() == ' ') id.remove_suffix(1);
  const std::size_t close = id.find('}');
  if (close != std::string_view::npos) {
    const std::string_view number = id.substr(0, close);
    const std::string_view ack = id.substr(close + 1);
    if (!IdCharacters(number) || (!ack.empty() && !IdCharacters(ack))) {
      result.text = text;
      return;
    }
    result.messageId = number;
    result.ackId = ack;
    result.replyAck = true;
  } else {
    if (!IdCharacters(id)) {
      result.text = text;
      return;
    }
    result.messageId = id;
  }
  result.text = text.Sub(0, brace);
}

}  // namespace

void ReadAprsMessage(ByteView info, AprsResult& result) {
  result.type = AprsDataType::Message;
  if (!info.Has(1, kAddresseeLength + 1) || info[1 + kAddresseeLength] != ':') {
    result.error = AprsError::MessageAddresseeInvalid;
    return;
  }
  result.addressee = TrimRight(TextOf(info.Sub(1, kAddresseeLength)));
  const ShortText text = TextOf(info.Sub(2 + kAddresseeLength));
  const std::string_view view = text.View();

  // Telemetry definitions, addressed to the station they describe.
  if (ReadAprsTelemetryDefinition(ByteView(view), result)) return;

  const std::string_view addressee = result.addressee.View();
  if (addressee.substr(0, 3) == "BLN" && addressee.size() >= 4) {
    result.bulletinId = addressee[3];
    result.type =
        IsUpper(static_cast<std::uint8_t>(addressee[3])) ? AprsDataType::Announcement : AprsDataType::Bulletin;
    result.text = text;
    return;
  }
  // ackNN and rejNN: one to five characters, trailing blanks dropped.
  if ((view.substr(0, 3) == "ack" || view.substr(0, 3) == "rej") && view.size() > 3) {
    std::string_view id = view.substr(3);
    while (!id.empty() && id.back() == ' ') id.remove_suffix(1);
    const AprsMessageKind kind = view[0] == 'a' ? AprsMessageKind::Ack : AprsMessageKind::Reject;
    // The reply-ack form ackMM}AA: MM is the number acknowledged, AA the reply-ack.
    const std::size_t close = id.find('}');
    if (close != std::string_view::npos && IdCharacters(id.substr(0, close)) &&
        (close + 1 == id.size() || IdCharacters(id.substr(close + 1)))) {
      result.messageKind = kind;
      result.ackId = id.substr(0, close);
      result.replyAck = true;
      result.replyAckId = id.substr(close + 1);
      return;
    }
    if (!id.empty() && id.size() <= kMaxIdLength && id.find(' ') == std::string_view::npos) {
      result.messageKind = kind;
      result.ackId = id;
      return;
    }
  }
  // A directed query: ?APRSP and the like.
  if (view.size() >= 2 && view[0] == '?') {
    const std::size_t end = view.find_first_of("? ", 1);
    result.query = text.Sub(1, end == std::string_view::npos ? ShortText::kCapacity : end - 1);
  }
  SplitMessageId(text, result);
}

}  // namespace qw
