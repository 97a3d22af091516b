// The kiss-serial source on a pseudo terminal, which behaves as a serial line does:
// the test holds the TNC's side (the master) and writes KISS frames into it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "monitor/SourceSpec.h"
#include "sources/KissSource.h"
#include "sources/SerialLine.h"
#include "testsupport/KissTestSupport.h"

namespace qw::test {
namespace {

// The TNC's end of a pseudo terminal; Device() is the line the source opens.
class PseudoTnc {
 public:
  PseudoTnc() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) == 0) device_ = name;
  }
  ~PseudoTnc() { Hangup(); }
  const std::string& Device() const { return device_; }
  bool Write(const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  void Hangup() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string device_;
};

TEST(SerialLineSpec, Forms) {
  struct Case {
    const char* text;
    bool ok;
    const char* device;
    std::uint32_t baud;
  };
  for (const Case& c :
       {Case{"/dev/ttyUSB0", true, "/dev/ttyUSB0", 9600}, Case{"/dev/ttyUSB0:19200", true, "/dev/ttyUSB0", 19200},
        Case{"/dev/ttyS1:1200", true, "/dev/ttyS1", 1200},
        Case{"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", true,
             "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", 9600},
        Case{"/dev/ttyUSB0:12345", false, "", 0}, Case{"/dev/ttyUSB0:99999999999", false, "", 0},
        Case{":9600", false, "", 0}, Case{"", false, "", 0}}) {
    SerialLineSpec spec;
    std::string error;
    EXPECT_EQ(ParseSerialLineSpec(c.text, spec, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(spec.device, c.device) << c.text;
      EXPECT_EQ(spec.baud, c.baud) << c.text;
    } else {
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

TEST(SerialLine, FramesFromTheLineAndANoticeWhenItGoesAway) {
  PseudoTnc tnc;
  ASSERT_FALSE(tnc.Device().empty());
  std::string error;
  std::unique_ptr<FrameSource> source = OpenFrameSource("kiss-serial:" + tnc.Device() + ":19200", {}, error);
  ASSERT_TRUE(source) << error;
  SourceRunner runner(*source);
  ASSERT_TRUE(runner.WaitForNotice(" KISS " + tnc.Device() + ": verbunden"));
  // Raw mode: the line's bytes arrive unchanged, CR, LF, XON and the line-discipline
  // characters included.
  const std::string info = "a\r\nb\x11\x13\x03\x04\x7f";
  ASSERT_TRUE(tnc.Write(Kiss(RawFrame("DL1ABC", "QST", {}, info), 1)));
  ASSERT_TRUE(runner.WaitForFrames(1));
  EXPECT_EQ(WithoutTime(runner.Headers()[0]), "2:fm DL1ABC to QST ctl UI^ pid F0");
  EXPECT_EQ(runner.Infos()[0], info);

  tnc.Hangup();
  EXPECT_TRUE(runner.WaitForNotice("Verbindung getrennt"));
}

TEST(SerialLine, RefusesWhatIsNoSerialLine) {
  std::string error;
  EXPECT_FALSE(OpenFrameSource("kiss-serial:/dev/null", {}, error));
  EXPECT_NE(error.find("not a serial line"), std::string::npos) << error;
  EXPECT_FALSE(OpenFrameSource("kiss-serial:/nonexistent/tty", {}, error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace qw::test
