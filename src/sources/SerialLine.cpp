#include "sources/SerialLine.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <climits>

namespace qw {
namespace {

struct BaudEntry {
  std::uint32_t baud;
  speed_t speed;
};

constexpr std::array<BaudEntry, 9> kBauds = {{
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
}};

bool SpeedOf(std::uint32_t baud, speed_t& speed) {
  for (const BaudEntry& entry : kBauds) {
    if (entry.baud == baud) {
      speed = entry.speed;
      return true;
    }
  }
  return false;
}

// Raw bytes in both directions, 8N1, no flow control, modem lines ignored.
bool SetRawMode(int fd, speed_t speed, std::string& error) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) {
    error = errno == ENOTTY ? "not a serial line" : KissErrnoText(errno);
    return false;
  }
  cfmakeraw(&mode);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  mode.c_cflag |= CS8 | CLOCAL | CREAD;
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (cfsetispeed(&mode, speed) != 0 || cfsetospeed(&mode, speed) != 0 || tcsetattr(fd, TCSANOW, &mode) != 0) {
    error = KissErrnoText(errno);
    return false;
  }
  // Bytes that waited in the driver before we came are the tail of an unknown frame.
  tcflush(fd, TCIFLUSH);
  return true;
}

// The device that `fd`, opened by the name `device`, is, when `device` is a symbolic
// link: the kernel's name of the open file (so a link changed since the open does not
// mislead), "/dev/" left off; empty when `device` is no link.
std::string OpenedThroughLink(const std::string& device, int fd) {
  struct stat info {};
  if (lstat(device.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {};
  std::array<char, PATH_MAX> opened{};
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(self.c_str(), opened.data(), opened.size() - 1);
  std::string target;
  if (length > 0) {
    target.assign(opened.data(), static_cast<std::size_t>(length));
  } else if (realpath(device.c_str(), opened.data()) != nullptr) {
    target = opened.data();
  }
  constexpr std::string_view kDev = "/dev/";
  if (target.starts_with(kDev)) target.erase(0, kDev.size());
  return target;
}

}  // namespace

bool IsSerialBaudRate(std::uint32_t baud) {
  speed_t speed;
  return SpeedOf(baud, speed);
}

bool ParseSerialLineSpec(std::string_view text, SerialLineSpec& spec, std::string& error) {
  spec = SerialLineSpec{};
  std::string_view device = text;
  // A colon followed by digits only gives the baud rate; any other colon belongs to
  // the device name (/dev/serial/by-path/ names hold some).
  const std::size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    const std::string_view digits = text.substr(colon + 1);
    bool number = !digits.empty();
    std::uint32_t baud = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') number = false;
      if (number && baud < 10000000) baud = baud * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (number) {
      if (!IsSerialBaudRate(baud)) {
        error = "unsupported baud rate " + std::string(digits) + " (1200 to 230400)";
        return false;
      }
      spec.baud = baud;
      device = text.substr(0, colon);
    }
  }
  if (device.empty()) {
    error = "no serial device";
    return false;
  }
  spec.device = std::string(device);
  return true;
}

SerialLine::SerialLine(SerialLineSpec spec, Syscalls& calls)
    : DescriptorLink(calls, "not open"), spec_(std::move(spec)) {}

SerialLine::~SerialLine() { Close(); }

bool SerialLine::Open(const KissWakeup&, std::string& error) {
  Close();
  speed_t speed = B9600;
  if (!SpeedOf(spec_.baud, speed)) {
    error = "unsupported baud rate " + std::to_string(spec_.baud);
    return false;
  }
  // Non-blocking, so that neither the open (modem lines) nor a read waits.
  const int fd = Calls().Open(spec_.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK, 0);
  if (fd < 0) {
    error = KissErrnoText(-fd);
    return false;
  }
  if (!SetRawMode(fd, speed, error)) {
    Calls().Close(fd);
    return false;
  }
  ioctl(fd, TIOCEXCL);
  Adopt(fd);
  target_ = OpenedThroughLink(spec_.device, fd);
  return true;
}

void SerialLine::Close() {
  if (Fd() >= 0) ioctl(Fd(), TIOCNXCL);
  DescriptorLink::Close();
}

}  // namespace qw
