#pragma once
// DescriptorLink: a KissLink over one open, non-blocking descriptor. The KISS TCP link
// and the serial line differ only in how they open it; reading, writing and closing are
// here, once, through the Syscalls seam (a test can give a short read, a failing write
// or a hang-up without a real peer).

#include <string>
#include <string_view>

#include "platform/Syscalls.h"
#include "sources/KissLink.h"

namespace qw {

class DescriptorLink : public KissLink {
 public:
  ~DescriptorLink() override;

  // Waits on the descriptor and on `wakeup`, then reads once. The end of the stream, a
  // hang-up and read errors other than EAGAIN are Lost.
  ReadResult Read(std::span<std::uint8_t> into, const KissWakeup& wakeup, std::size_t& got,
                  std::string& error) override;
  bool Write(std::span<const std::uint8_t> bytes, const KissWakeup& wakeup, std::string& error) override;
  void Close() override;

 protected:
  // `notOpen`: the reason given for a read or write while no descriptor is open.
  DescriptorLink(Syscalls& calls, std::string_view notOpen) : calls_(calls), notOpen_(notOpen) {}

  // Takes over the descriptor that Open made.
  void Adopt(int fd) { fd_ = fd; }
  int Fd() const { return fd_; }
  Syscalls& Calls() { return calls_; }

 private:
  Syscalls& calls_;
  std::string_view notOpen_;
  int fd_ = -1;
};

}  // namespace qw
