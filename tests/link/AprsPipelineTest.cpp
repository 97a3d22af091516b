// APRS frames through the frame pipeline: a position report has no blank or CR in its
// first 20 bytes, yet it is shown as text with its APRS lines, never as "binär".

#include <gtest/gtest.h>

#include <string>

#include "platform/Cp850.h"
#include "testsupport/PipelineRig.h"

namespace qw {
namespace {

class AprsPipelineTest : public ::testing::Test, public test::PipelineRig {
 protected:
  std::string Feed(const std::string& header, const std::string& info) {
    console.ClearCapture();
    record.TakeHeaderText(ShortText(header), ByteView(info.data(), info.size()), ReceptionTime{});
    pipeline.ProcessFrame(record);
    return console.MonitorText();
  }
};

TEST_F(AprsPipelineTest, DirewolfsExamplePositionIsShownAndDecoded) {
  // DL2ABC-7>APRS,WIDE1-1:!5420.00N/01008.00E-Test APRS, as a new user would try it.
  const std::string shown = Feed("fm DL2ABC-7 to APRS via WIDE1-1 ctl UI pid F0", "!5420.00N/01008.00E-Test APRS");
  EXPECT_EQ(shown.find(std::string("binär"_cp)), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r\n!5420.00N/01008.00E-Test APRS\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find(std::string("░░APRS░ 54°20,00'N 010°08,00'E  Symbol /- Haus (QTH)\r\n"_cp)), std::string::npos)
      << shown;
  // The pipeline's record is handed to the decoders for this frame only.
  EXPECT_EQ(ctx.record, nullptr);
}

TEST_F(AprsPipelineTest, OtherBinaryFramesStayBinary) {
  const std::string ui = Feed("fm DL2ABC-7 to APRS ctl UI pid F0", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_NE(ui.find(std::string(" \"binär\""_cp)), std::string::npos) << ui;
  // In an I frame the same position bytes are no APRS.
  const std::string i = Feed("fm DL2ABC-7 to DB0ABC ctl I21^ pid F0", "!5420.00N/01008.00E-Test");
  EXPECT_NE(i.find(std::string(" \"binär\""_cp)), std::string::npos) << i;
}

}  // namespace
}  // namespace qw
