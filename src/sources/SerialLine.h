#pragma once
// The `kiss-serial:DEVICE[:BAUD]` link: a KISS TNC on a serial line (or a pseudo
// terminal such as the one `direwolf -p` makes), set to raw mode, 8 data bits, no
// parity, one stop bit, no flow control, modem lines ignored. The TNC must already be
// in KISS mode; the monitor only listens and never writes to it. The line is opened
// for exclusive use, so that no second program takes bytes from under it. Where the
// device is a symbolic link (one a program made for its pseudo terminal, which may point
// elsewhere after that program ended), each opening notes what it led to.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Syscalls.h"
#include "sources/DescriptorLink.h"

namespace qw {

inline constexpr std::uint32_t kSerialDefaultBaud = 9600;

struct SerialLineSpec {
  std::string device;
  std::uint32_t baud = kSerialDefaultBaud;
};

// Reads "DEVICE" or "DEVICE:BAUD" (a colon followed by digits only; other colons are
// part of the device name); the baud rate must be one the line supports (1200 to
// 230400, default 9600). False with the reason in `error`.
bool ParseSerialLineSpec(std::string_view text, SerialLineSpec& spec, std::string& error);

// True for the baud rates a serial line can be set to.
bool IsSerialBaudRate(std::uint32_t baud);

class SerialLine : public DescriptorLink {
 public:
  explicit SerialLine(SerialLineSpec spec, Syscalls& calls = SystemCalls());
  ~SerialLine() override;

  bool Open(const KissWakeup& wakeup, std::string& error) override;
  // Gives up the exclusive use before the descriptor is closed.
  void Close() override;
  std::string Name() const override { return spec_.device; }
  std::string Target() const override { return target_; }

 private:
  SerialLineSpec spec_;
  std::string target_;
};

}  // namespace qw
