#pragma once
// MessageHeader: the description of one message or broadcast file, filled by the mail-spy
// capture and by the PACSAT file header parser, read by the message store, the indices and
// the broadcast frame display. Text fields are cut to their room when they are filled
// (use the Set helpers).

#include <cstdint>
#include <string_view>

#include "support/ShortText.h"

namespace qw {

struct MessageHeader {
  static constexpr std::size_t kShortRoom = 40;  // destination, atBbs, source, names, bid
  static constexpr std::size_t kCallRoom = 6;    // uploader, downloader

  std::int32_t fileNumber = 0;
  std::int32_t fileSize = 0;
  ShortText title;
  ShortText keywords;
  ShortText destination;
  ShortText atBbs;
  ShortText source;
  ShortText storedName;
  ShortText fileName;
  ShortText fileExt;
  ShortText bid;
  ShortText uploader;
  ShortText downloader;
  std::int32_t storeCounter = 0;
  std::int32_t expireTime = 0;
  std::int32_t lastModified = 0;
  std::int32_t uploadTime = 0;
  std::int32_t createTime = 0;
  std::int32_t downloadTime = 0;
  char bbsMsgType = 0;
  std::uint8_t downloadCount = 0;
  std::uint8_t fileType = 0;
  std::uint16_t bodyChecksum = 0;
  std::uint16_t bodyOffset = 0;

  // Fills a text field, cut to `room` bytes.
  static void Set(ShortText& field, std::string_view value, std::size_t room) { field.Assign(value.substr(0, room)); }
};

}  // namespace qw
