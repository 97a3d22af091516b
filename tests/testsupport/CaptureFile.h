#pragma once
// Writes a pcap capture for tests that play one through a source or a program: one
// record a second from 1700000000 on, of link type 3 (AX.25) unless told otherwise.

#include <gtest/gtest.h>
#include <pcap/pcap.h>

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

}  // namespace qw::test
