#pragma once
// Writes capture files for tests that play one through a source or a program: classic
// pcap with one record a second from 1700000000 on, and pcapng with each record's own
// time; of link type 3 (AX.25) unless told otherwise.

#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/RawAx25Frame.h"

namespace qw::test {

inline void WriteAx25Capture(const std::string& path, const std::vector<Bytes>& records, int linkType = 3) {
  pcap_t* dead = pcap_open_dead(linkType, 65535);
  pcap_dumper_t* dumper = pcap_dump_open(dead, path.c_str());
  ASSERT_NE(dumper, nullptr);
  long seconds = 1700000000;
  for (const Bytes& record : records) {
    pcap_pkthdr header{};
    header.ts.tv_sec = seconds++;
    header.caplen = header.len = static_cast<bpf_u_int32>(record.size());
    pcap_dump(reinterpret_cast<u_char*>(dumper), &header, record.data());
  }
  pcap_dump_close(dumper);
  pcap_close(dead);
}

struct PcapngRecord {
  Bytes bytes;
  std::uint64_t micros = 0;  // the time stamp, microseconds since 1970
  std::uint32_t length = 0;  // the frame's length on the air; 0: all of it was captured
};

// pcapng: a section header, one interface of `linkType`, an enhanced packet block per
// record (time stamps in microseconds, the interface's default).
inline void WriteAx25Pcapng(const std::string& path, const std::vector<PcapngRecord>& records, int linkType = 3) {
  Bytes file;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    file.push_back(static_cast<std::uint8_t>(v));
    file.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  u32(0x0A0D0D0A), u32(28), u32(0x1A2B3C4D), u16(1), u16(0), u32(0xFFFFFFFF), u32(0xFFFFFFFF), u32(28);
  u32(1), u32(20), u16(static_cast<std::uint16_t>(linkType)), u16(0), u32(65535), u32(20);
  for (const PcapngRecord& record : records) {
    const std::uint32_t padded = (static_cast<std::uint32_t>(record.bytes.size()) + 3) & ~3u;
    const std::uint32_t total = 32 + padded;
    u32(6), u32(total), u32(0), u32(static_cast<std::uint32_t>(record.micros >> 32)),
        u32(static_cast<std::uint32_t>(record.micros));
    u32(static_cast<std::uint32_t>(record.bytes.size()));
    u32(record.length ? record.length : static_cast<std::uint32_t>(record.bytes.size()));
    file.insert(file.end(), record.bytes.begin(), record.bytes.end());
    file.insert(file.end(), padded - record.bytes.size(), 0);
    u32(total);
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
}

}  // namespace qw::test
