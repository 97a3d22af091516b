#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "decode/MessageHeader.h"
#include "decode/PacsatHeader.h"
#include "support/ByteView.h"

namespace qw {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Item(std::uint16_t number, std::string_view data) {
  Bytes item;
  item.reserve(3 + data.size());
  item.push_back(static_cast<std::uint8_t>(number & 0xFF));
  item.push_back(static_cast<std::uint8_t>(number >> 8));
  item.push_back(static_cast<std::uint8_t>(data.size()));
  for (char c : data) item.push_back(static_cast<std::uint8_t>(c));
  return item;
}
Bytes Item(std::uint16_t number, Bytes data) {
  return Item(number, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

const Bytes kMagic = {0xAA, 0x55};
const Bytes kEnd = {0x00, 0x00, 0x00};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

bool Parse(const Bytes& bytes, MessageHeader& header) {
  return ParsePacsatHeader(ByteView(bytes.data(), bytes.size()), header);
}

void ExpectEmpty(const MessageHeader& h) {
  EXPECT_EQ(h.fileNumber, 0);
  EXPECT_EQ(h.fileSize, 0);
  for (const ShortText* text : {&h.title, &h.keywords, &h.destination, &h.atBbs, &h.source, &h.storedName, &h.fileName,
                                &h.fileExt, &h.bid, &h.uploader, &h.downloader})
    EXPECT_TRUE(text->Empty()) << text->View();
  EXPECT_EQ(h.createTime, 0);
  EXPECT_EQ(h.lastModified, 0);
  EXPECT_EQ(h.uploadTime, 0);
  EXPECT_EQ(h.downloadTime, 0);
  EXPECT_EQ(h.expireTime, 0);
  EXPECT_EQ(h.bbsMsgType, 0);
  EXPECT_EQ(h.downloadCount, 0);
  EXPECT_EQ(h.fileType, 0);
  EXPECT_EQ(h.bodyChecksum, 0);
  EXPECT_EQ(h.bodyOffset, 0);
}

// A record full of old values, so that the parse must clear it.
MessageHeader Stale() {
  MessageHeader h;
  h.fileNumber = 77;
  h.title = "old title";
  h.atBbs = "OLD";
  h.storedName = "OLD.Txt";
  h.bodyOffset = 9;
  return h;
}

TEST(PacsatHeader, WithoutMagicAtZeroOrEightTheHeaderIsEmpty) {
  for (const Bytes& bytes : {Bytes{}, Bytes{0xAA}, Bytes{0x55, 0xAA, 0, 0, 0}, Cat({Bytes(7, 0), kMagic, kEnd}),
                             Cat({Bytes(9, 0), kMagic, kEnd}), Cat({Bytes(8, 0), Bytes{0xAA}})}) {
    MessageHeader header = Stale();
    EXPECT_FALSE(Parse(bytes, header)) << bytes.size();
    ExpectEmpty(header);
  }
}

TEST(PacsatHeader, MagicAtOffsetEightStartsTheItemsAtTen) {
  MessageHeader header = Stale();
  EXPECT_TRUE(Parse(Cat({Bytes(8, 0x11), kMagic, Item(0x01, Bytes{0x34, 0x12, 0, 0}), kEnd}), header));
  EXPECT_EQ(header.fileNumber, 0x1234);
  EXPECT_EQ(header.storedName, "");
}

// Every item of the table into its field.
struct ItemCase {
  const char* name;
  Bytes item;
  std::function<void(const MessageHeader&)> check;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class PacsatItem : public ::testing::TestWithParam<ItemCase> {};

TEST_P(PacsatItem, FillsItsField) {
  MessageHeader header;
  ASSERT_TRUE(Parse(Cat({kMagic, GetParam().item, kEnd}), header));
  GetParam().check(header);
}

const Bytes kFour = {0x78, 0x56, 0x34, 0x12};

INSTANTIATE_TEST_SUITE_P(
    Table, PacsatItem,
    ::testing::Values(
        ItemCase{"FileNumber", Item(0x01, kFour), [](auto& h) { EXPECT_EQ(h.fileNumber, 0x12345678); }},
        ItemCase{"FileName", Item(0x02, "READ"), [](auto& h) { EXPECT_EQ(h.fileName, "READ"); }},
        ItemCase{"FileExt", Item(0x03, "TXT"), [](auto& h) { EXPECT_EQ(h.fileExt, "TXT"); }},
        ItemCase{"FileSize", Item(0x04, kFour), [](auto& h) { EXPECT_EQ(h.fileSize, 0x12345678); }},
        ItemCase{"CreateTime", Item(0x05, kFour), [](auto& h) { EXPECT_EQ(h.createTime, 0x12345678); }},
        ItemCase{"LastModified", Item(0x06, kFour), [](auto& h) { EXPECT_EQ(h.lastModified, 0x12345678); }},
        ItemCase{"FileTypeFirstByte", Item(0x08, Bytes{0x0C, 0x99}), [](auto& h) { EXPECT_EQ(h.fileType, 0x0C); }},
        ItemCase{"BodyChecksum", Item(0x09, kFour), [](auto& h) { EXPECT_EQ(h.bodyChecksum, 0x5678); }},
        ItemCase{"HeaderChecksumIsNotKept", Item(0x0A, Bytes{1, 2}),
                 [](auto& h) {
                   EXPECT_EQ(h.bodyChecksum, 0);
                   EXPECT_EQ(h.bodyOffset, 0);
                 }},
        ItemCase{"BodyOffset", Item(0x0B, Bytes{0x2C, 0x01}), [](auto& h) { EXPECT_EQ(h.bodyOffset, 300); }},
        ItemCase{"Source", Item(0x10, "DL1QW"), [](auto& h) { EXPECT_EQ(h.source, "DL1QW"); }},
        ItemCase{"UploaderCutToSix", Item(0x11, "DB0QWK-12"), [](auto& h) { EXPECT_EQ(h.uploader, "DB0QWK"); }},
        ItemCase{"UploadTime", Item(0x12, kFour), [](auto& h) { EXPECT_EQ(h.uploadTime, 0x12345678); }},
        ItemCase{"DownloadCount", Item(0x13, Bytes{7}), [](auto& h) { EXPECT_EQ(h.downloadCount, 7); }},
        ItemCase{"Destination", Item(0x14, "DL2ABC"), [](auto& h) { EXPECT_EQ(h.destination, "DL2ABC"); }},
        ItemCase{"DownloaderCutToSix", Item(0x15, "DK5ZB-7"), [](auto& h) { EXPECT_EQ(h.downloader, "DK5ZB-"); }},
        ItemCase{"DownloadTime", Item(0x16, kFour), [](auto& h) { EXPECT_EQ(h.downloadTime, 0x12345678); }},
        ItemCase{"ExpireTime", Item(0x17, kFour), [](auto& h) { EXPECT_EQ(h.expireTime, 0x12345678); }},
        ItemCase{"BbsMsgType", Item(0x20, "B"), [](auto& h) { EXPECT_EQ(h.bbsMsgType, 'B'); }},
        ItemCase{"Bid", Item(0x21, "1234DB0QWK"), [](auto& h) { EXPECT_EQ(h.bid, "1234DB0QWK"); }},
        ItemCase{"Title", Item(0x22, "Kepler data"), [](auto& h) { EXPECT_EQ(h.title, "Kepler data"); }},
        ItemCase{"Keywords", Item(0x23, "AMSAT"),
                 [](auto& h) {
                   EXPECT_EQ(h.keywords, "AMSAT");
                   EXPECT_EQ(h.atBbs, "AMSAT") << "an empty distribution takes the keywords";
                 }},
        ItemCase{"NumberLongerThanItsFieldTakesTheLowBytes", Item(0x04, Bytes{1, 2, 3, 4, 5, 6, 7, 8}),
                 [](auto& h) { EXPECT_EQ(h.fileSize, 0x04030201); }},
        ItemCase{"NumberOfTwoBytesFillsTheLowHalf", Item(0x01, Bytes{0xFF, 0xFF}),
                 [](auto& h) { EXPECT_EQ(h.fileNumber, 0xFFFF) << "the high bytes stay 0"; }},
        ItemCase{"EmptyNumberItemLeavesZero", Item(0x08, Bytes{}), [](auto& h) { EXPECT_EQ(h.fileType, 0); }},
        ItemCase{"DestinationCutToForty", Item(0x14, std::string(50, 'D')),
                 [](auto& h) { EXPECT_EQ(h.destination, std::string(40, 'D')); }},
        ItemCase{"TitleKeepsAll255", Item(0x22, std::string(255, 'T')),
                 [](auto& h) { EXPECT_EQ(h.title.Length(), 255u); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PacsatHeader, HeaderCutBeforeItsEndItemKeepsWhatCameBeforeAndStillSplits) {
  const Bytes whole = Cat({kMagic, Item(0x01, Bytes{0x21, 0x43}), Item(0x14, "ALL @WW"), Item(0x22, "Lange Datei\r"),
                           Item(0x10, "DL1QW"), kEnd});
  // Cut inside the source item (its data), inside its head, and right before the end item.
  for (std::size_t cut : {whole.size() - 5, whole.size() - 9, whole.size() - 1, whole.size() - 3}) {
    MessageHeader header;
    EXPECT_FALSE(Parse(Bytes(whole.begin(), whole.begin() + cut), header)) << cut;
    EXPECT_EQ(header.fileNumber, 0x4321);
    EXPECT_EQ(header.destination, "ALL");
    EXPECT_EQ(header.atBbs, "WW");
    EXPECT_EQ(header.title, "Lange Datei ");
    EXPECT_EQ(header.source, cut >= whole.size() - 3 ? "DL1QW" : "") << cut;
  }
  MessageHeader header;
  EXPECT_TRUE(Parse(whole, header));
}

TEST(PacsatHeader, DestinationWithAtSplitsElseKeywordsBecomeTheDistribution) {
  struct Case {
    Bytes items;
    std::string destination;
    std::string atBbs;
  };
  const Case cases[] = {
      {Item(0x14, "ALL @WW"), "ALL", "WW"},
      {Cat({Item(0x14, "ALL"), Item(0x23, "WX")}), "ALL", "WX"},
      {Cat({Item(0x23, "WX"), Item(0x14, "ALL @EU")}), "ALL", "EU"},
      {Item(0x14, "DL2ABC@DB0QWK"), "DL2ABC@DB0QWK", ""},  // only " @" splits
      {Item(0x14, "ALL @"), "ALL", ""},
      // The destination is cut to its 40 bytes when it is filled, before the split.
      {Item(0x14, "X @" + std::string(45, 'W')), "X", std::string(37, 'W')},
      {Item(0x23, std::string(50, 'K')), "", std::string(40, 'K')},
  };
  for (const Case& c : cases) {
    MessageHeader header;
    ASSERT_TRUE(Parse(Cat({kMagic, c.items, kEnd}), header));
    EXPECT_EQ(header.destination, c.destination);
    EXPECT_EQ(header.atBbs, c.atBbs);
  }
}

TEST(PacsatHeader, TitleEndingInCrEndsInABlank) {
  MessageHeader header;
  ASSERT_TRUE(Parse(Cat({kMagic, Item(0x22, "Bahndaten\r"), kEnd}), header));
  EXPECT_EQ(header.title, "Bahndaten ");
  ASSERT_TRUE(Parse(Cat({kMagic, Item(0x22, "\rMitte\rEnde"), kEnd}), header));
  EXPECT_EQ(header.title, "\rMitte\rEnde") << "only a CR at the end is replaced";
}

TEST(PacsatHeader, UnknownItemsAreSkippedByTheirLength) {
  MessageHeader header;
  // Item 0x18 with one data byte: the next item starts 4 bytes further on.
  const Bytes bytes = Cat({kMagic, Bytes{0x18, 0x00, 0x01, 0x14}, Item(0x10, "DL1QW"), Item(0x07, "\x01\x00\x03"),
                           Item(0x1234, std::string(200, '\0')), Item(0x21, "BID1"), kEnd});
  ASSERT_TRUE(Parse(bytes, header));
  EXPECT_EQ(header.source, "DL1QW");
  EXPECT_EQ(header.bid, "BID1");
  EXPECT_EQ(header.destination, "") << "the skipped byte 0x14 is not read as an item number";
}

TEST(PacsatHeader, ItemFFFFEndsWithoutSuccessAndLaterItemsAreNotRead) {
  MessageHeader header;
  EXPECT_FALSE(Parse(Cat({kMagic, Item(0x10, "DL1QW"), Item(0xFFFF, ""), Item(0x21, "BID1"), kEnd}), header));
  EXPECT_EQ(header.source, "DL1QW");
  EXPECT_EQ(header.bid, "");
}

TEST(PacsatHeader, EndItemNeedsItsWholeHeadAndBytesAfterItAreNotRead) {
  MessageHeader header;
  EXPECT_FALSE(Parse(Cat({kMagic, Item(0x10, "DL1QW"), Bytes{0x00, 0x00}}), header));
  EXPECT_TRUE(Parse(Cat({kMagic, kEnd, Item(0x10, "DL1QW")}), header));
  EXPECT_EQ(header.source, "");
}

}  // namespace
}  // namespace qw
