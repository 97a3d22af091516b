// The classic pcap reader on files built byte by byte: both byte orders, both time
// stamp resolutions, records across its read blocks, and the damaged and foreign files
// it must refuse or report.

#include "sources/PcapFileReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Layout {
  bool bigEndian = false;
  bool nanoseconds = false;
};

class FileBuilder {
 public:
  explicit FileBuilder(Layout layout, std::uint32_t linkType = 3, std::uint32_t snap = 65535) : layout_(layout) {
    U32(layout.nanoseconds ? 0xA1B23C4D : 0xA1B2C3D4);
    U16(2), U16(4), U32(0), U32(0), U32(snap), U32(linkType);
  }
  FileBuilder& Record(const Bytes& data, std::uint32_t seconds, std::uint32_t fraction, std::uint32_t length = 0) {
    U32(seconds), U32(fraction), U32(static_cast<std::uint32_t>(data.size()));
    U32(length ? length : static_cast<std::uint32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  Bytes& Raw() { return bytes_; }
  void WriteTo(const std::string& path) const {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes_.data(), 1, bytes_.size(), out);
    std::fclose(out);
  }

 private:
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes_.push_back(static_cast<std::uint8_t>(v >> (layout_.bigEndian ? 24 - 8 * i : 8 * i)));
  }
  void U16(std::uint16_t v) {
    for (int i = 0; i < 2; ++i)
      bytes_.push_back(static_cast<std::uint8_t>(v >> (layout_.bigEndian ? 8 - 8 * i : 8 * i)));
  }
  Layout layout_;
  Bytes bytes_;
};

Bytes Data(std::size_t size, std::uint8_t first) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(first + i);
  return data;
}

TEST(PcapFileReader, ReadsBothByteOrdersAndBothResolutions) {
  const struct {
    Layout layout;
    std::uint32_t fraction;
    std::uint32_t microseconds;
  } cases[] = {
      {{false, false}, 123456, 123456},
      {{true, false}, 123456, 123456},
      {{false, true}, 123456789, 123456},
      {{true, true}, 999999999, 999999},
  };
  for (const auto& c : cases) {
    TempDir dir;
    FileBuilder file(c.layout, 202);
    file.Record(Data(5, 1), 1700000000, c.fraction).Record(Data(3, 9), 4000000000u, 0, 70);
    file.WriteTo(dir / "f.pcap");

    PcapFileReader reader;
    ASSERT_TRUE(reader.Open(dir / "f.pcap"));
    EXPECT_EQ(reader.LinkType(), 202);
    PcapRecord record;
    std::string damage;
    ASSERT_EQ(reader.Next(record, damage), PcapFileReader::Got::Record);
    EXPECT_EQ(Bytes(record.data, record.data + record.captured), Data(5, 1));
    EXPECT_EQ(record.length, 5u);
    EXPECT_EQ(record.seconds, 1700000000);
    EXPECT_EQ(record.microseconds, c.microseconds);
    ASSERT_EQ(reader.Next(record, damage), PcapFileReader::Got::Record);
    EXPECT_EQ(Bytes(record.data, record.data + record.captured), Data(3, 9));
    EXPECT_EQ(record.length, 70u);
    EXPECT_EQ(record.seconds, 4000000000);  // past 2038
    EXPECT_EQ(reader.Next(record, damage), PcapFileReader::Got::End);
    EXPECT_EQ(reader.Next(record, damage), PcapFileReader::Got::End);
  }
}

TEST(PcapFileReader, RecordsAcrossReadBlocksAndLongerThanABlock) {
  // Records of every length from 1 to 700 bytes (about 250 kB), then one of the
  // longest length, then more: the block boundaries fall everywhere in them.
  TempDir dir;
  FileBuilder file(Layout{}, 3, 0);  // snapshot length 0: no limit below the longest record
  std::vector<Bytes> written;
  for (std::size_t size = 1; size <= 700; ++size) written.push_back(Data(size, static_cast<std::uint8_t>(size)));
  written.push_back(Data(PcapFileReader::kMaxRecord, 7));
  for (std::size_t size = 1; size <= 50; ++size) written.push_back(Data(size * 13, 3));
  for (std::size_t i = 0; i < written.size(); ++i) file.Record(written[i], static_cast<std::uint32_t>(i), 0);
  file.WriteTo(dir / "f.pcap");

  PcapFileReader reader;
  ASSERT_TRUE(reader.Open(dir / "f.pcap"));
  PcapRecord record;
  std::string damage;
  for (std::size_t i = 0; i < written.size(); ++i) {
    ASSERT_EQ(reader.Next(record, damage), PcapFileReader::Got::Record) << i << " " << damage;
    ASSERT_EQ(Bytes(record.data, record.data + record.captured), written[i]) << i;
    EXPECT_EQ(record.seconds, static_cast<std::int64_t>(i));
  }
  EXPECT_EQ(reader.Next(record, damage), PcapFileReader::Got::End);
}

TEST(PcapFileReader, BytesBeyondTheSnapshotLengthAreLeftOut) {
  TempDir dir;
  FileBuilder file(Layout{}, 3, 4);
  file.Record(Data(6, 1), 1, 0).Record(Data(2, 8), 2, 0);
  file.WriteTo(dir / "f.pcap");
  PcapFileReader reader;
  ASSERT_TRUE(reader.Open(dir / "f.pcap"));
  PcapRecord record;
  std::string damage;
  ASSERT_EQ(reader.Next(record, damage), PcapFileReader::Got::Record);
  EXPECT_EQ(Bytes(record.data, record.data + record.captured), Data(4, 1));
  EXPECT_EQ(record.length, 6u);
  ASSERT_EQ(reader.Next(record, damage), PcapFileReader::Got::Record);
  EXPECT_EQ(Bytes(record.data, record.data + record.captured), Data(2, 8));
}

TEST(PcapFileReader, DamagedFilesAreReported) {
  FileBuilder whole(Layout{});
  whole.Record(Data(10, 1), 1, 0).Record(Data(10, 1), 2, 0);
  const std::size_t secondAt = 24 + 16 + 10;
  const struct {
    std::size_t cutTo;     // the file's length; 0: whole
    std::uint32_t length;  // captured length of the second record; 0: as written
    std::string damage;
  } cases[] = {
      {secondAt + 7, 0, "record header is cut off (7 of 16"},
      {secondAt + 16 + 3, 0, "record is cut off (3 of 10"},
      {0, PcapFileReader::kMaxRecord + 1, "262145 bytes"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    FileBuilder file = whole;
    Bytes& raw = file.Raw();
    if (c.length != 0)
      for (int i = 0; i < 4; ++i) raw[secondAt + 8 + i] = static_cast<std::uint8_t>(c.length >> (8 * i));
    if (c.cutTo != 0) raw.resize(c.cutTo);
    file.WriteTo(dir / "f.pcap");

    PcapFileReader reader;
    ASSERT_TRUE(reader.Open(dir / "f.pcap"));
    PcapRecord record;
    std::string damage;
    ASSERT_EQ(reader.Next(record, damage), PcapFileReader::Got::Record);
    EXPECT_EQ(reader.Next(record, damage), PcapFileReader::Got::Damaged);
    EXPECT_NE(damage.find(c.damage), std::string::npos) << damage;
  }
}

TEST(PcapFileReader, ReadErrorIsReported) {
  class FailingRead : public Syscalls {
   public:
    ssize_t Read(int fd, void* buffer, std::size_t count) override {
      return ++reads_ == 1 ? Syscalls::Read(fd, buffer, count < 24 ? count : 24) : -EIO;
    }
    int reads_ = 0;
  };
  TempDir dir;
  FileBuilder file(Layout{});
  file.Record(Data(10, 1), 1, 0);
  file.WriteTo(dir / "f.pcap");
  FailingRead calls;
  PcapFileReader reader(calls);
  ASSERT_TRUE(reader.Open(dir / "f.pcap"));
  PcapRecord record;
  std::string damage;
  EXPECT_EQ(reader.Next(record, damage), PcapFileReader::Got::Damaged);
  EXPECT_NE(damage.find("read error"), std::string::npos) << damage;
}

TEST(PcapFileReader, LeavesOtherFilesToLibpcap) {
  TempDir dir;
  FileBuilder version1(Layout{});
  version1.Raw()[4] = 1;  // major version 1
  FileBuilder withFcs(Layout{}, 3 | 0x10000000);
  FileBuilder shortHeader(Layout{});
  shortHeader.Raw().resize(20);
  Bytes pcapng = {0x0A, 0x0D, 0x0D, 0x0A, 28,   0,    0,    0,    0x4D, 0x3C, 0x2B, 0x1A, 1, 0,
                  0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 28,   0,    0, 0};
  FileBuilder ng(Layout{});
  ng.Raw() = pcapng;
  const std::pair<const char*, FileBuilder*> files[] = {
      {"v1.pcap", &version1}, {"fcs.pcap", &withFcs}, {"short.pcap", &shortHeader}, {"f.pcapng", &ng}};
  PcapFileReader reader;
  for (const auto& [name, builder] : files) {
    builder->WriteTo(dir / name);
    EXPECT_FALSE(reader.Open(dir / name)) << name;
    EXPECT_FALSE(reader.IsOpen()) << name;
  }
  EXPECT_FALSE(reader.Open(dir / "missing.pcap"));
  EXPECT_FALSE(reader.Open("-"));
}

}  // namespace
}  // namespace qw::test
