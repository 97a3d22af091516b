#include "decode/PacsatHeader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace qw {
namespace {

constexpr std::uint8_t kMagic0 = 0xAA;
constexpr std::uint8_t kMagic1 = 0x55;
constexpr std::size_t kLateMagicOffset = 8;
constexpr std::size_t kItemHeadLength = 3;  // number (2) and length (1)
constexpr std::size_t kMaxHeaderBytes = 0xFFFF;
constexpr char kCr = '\r';

enum Item : std::uint16_t {
  kEnd = 0x00,
  kFileNumber = 0x01,
  kFileName = 0x02,
  kFileExt = 0x03,
  kFileSize = 0x04,
  kCreateTime = 0x05,
  kLastModified = 0x06,
  kFileType = 0x08,
  kBodyChecksum = 0x09,
  kHeaderChecksum = 0x0A,
  kBodyOffset = 0x0B,
  kSource = 0x10,
  kUploader = 0x11,
  kUploadTime = 0x12,
  kDownloadCount = 0x13,
  kDestination = 0x14,
  kDownloader = 0x15,
  kDownloadTime = 0x16,
  kExpireTime = 0x17,
  kBbsMsgType = 0x20,
  kBid = 0x21,
  kTitle = 0x22,
  kKeywords = 0x23,
  kFailure = 0xFFFF,
};

// Copies the item's bytes, least significant first, into the low bytes of a number;
// at most as many as the number has, its higher bytes stay as they are (0).
template <typename Number>
void TakeNumber(ByteView data, Number& field) {
  using Unsigned = std::make_unsigned_t<Number>;
  auto value = static_cast<Unsigned>(field);
  for (std::size_t i = 0; i < sizeof(Number) && i < data.size(); ++i) {
    value = static_cast<Unsigned>(value & ~(Unsigned{0xFF} << (8 * i)));
    value = static_cast<Unsigned>(value | (Unsigned{data[i]} << (8 * i)));
  }
  field = static_cast<Number>(value);
}

void TakeText(ByteView data, ShortText& field, std::size_t room) { MessageHeader::Set(field, data.Chars(), room); }

void StoreItem(std::uint16_t number, ByteView data, MessageHeader& header) {
  constexpr std::size_t kShort = MessageHeader::kShortRoom;
  constexpr std::size_t kCall = MessageHeader::kCallRoom;
  constexpr std::size_t kLong = ShortText::kCapacity;
  switch (number) {
    case kFileNumber: TakeNumber(data, header.fileNumber); break;
    case kFileName: TakeText(data, header.fileName, kShort); break;
    case kFileExt: TakeText(data, header.fileExt, kShort); break;
    case kFileSize: TakeNumber(data, header.fileSize); break;
    case kCreateTime: TakeNumber(data, header.createTime); break;
    case kLastModified: TakeNumber(data, header.lastModified); break;
    case kFileType: TakeNumber(data.First(1), header.fileType); break;
    case kBodyChecksum: TakeNumber(data, header.bodyChecksum); break;
    case kBodyOffset: TakeNumber(data, header.bodyOffset); break;
    case kSource: TakeText(data, header.source, kShort); break;
    case kUploader: TakeText(data, header.uploader, kCall); break;
    case kUploadTime: TakeNumber(data, header.uploadTime); break;
    case kDownloadCount: TakeNumber(data.First(1), header.downloadCount); break;
    case kDestination: TakeText(data, header.destination, kShort); break;
    case kDownloader: TakeText(data, header.downloader, kCall); break;
    case kDownloadTime: TakeNumber(data, header.downloadTime); break;
    case kExpireTime: TakeNumber(data, header.expireTime); break;
    case kBbsMsgType:
      if (!data.empty()) header.bbsMsgType = static_cast<char>(data[0]);
      break;
    case kBid: TakeText(data, header.bid, kShort); break;
    case kTitle: TakeText(data, header.title, kLong); break;
    case kKeywords: TakeText(data, header.keywords, kLong); break;
    case kHeaderChecksum:
    default: break;  // not kept
  }
}

void FixUp(MessageHeader& header) {
  const std::size_t titleLength = header.title.Length();
  if (titleLength > 0 && header.title[titleLength - 1] == kCr) header.title[titleLength - 1] = ' ';

  const std::string_view destination = header.destination.View();
  if (const std::size_t at = destination.find(" @"); at != std::string_view::npos) {
    MessageHeader::Set(header.atBbs, destination.substr(at + 2), MessageHeader::kShortRoom);
    header.destination.Truncate(at);
  }
  if (header.atBbs.Empty()) MessageHeader::Set(header.atBbs, header.keywords.View(), MessageHeader::kShortRoom);
}

}  // namespace

bool ParsePacsatHeader(ByteView bytes, MessageHeader& header) {
  header = MessageHeader{};
  const ByteView view = bytes.First(kMaxHeaderBytes);

  std::size_t offset = 0;
  if (view.Has(0, 2) && view[0] == kMagic0 && view[1] == kMagic1) {
    offset = 2;
  } else if (view.Has(kLateMagicOffset, 2) && view[kLateMagicOffset] == kMagic0 &&
             view[kLateMagicOffset + 1] == kMagic1) {
    offset = kLateMagicOffset + 2;
  } else {
    return false;
  }

  bool ended = false;
  // Each round moves on by at least the three bytes of an item's head, so the loop is
  // bounded by the bytes received.
  while (view.Has(offset, kItemHeadLength)) {
    const std::uint16_t number = view.Le16(offset);
    const std::size_t length = view[offset + 2];
    if (!view.Has(offset + kItemHeadLength, length)) break;  // the item is cut off
    if (number == kEnd) {
      ended = true;
      break;
    }
    if (number == kFailure) break;
    StoreItem(number, view.Sub(offset + kItemHeadLength, length), header);
    offset += kItemHeadLength + length;
  }
  FixUp(header);
  return ended;
}

}  // namespace qw
