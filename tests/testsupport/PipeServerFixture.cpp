#include "PipeServerFixture.h"

#include <stdlib.h>

#include <filesystem>
#include <utility>

namespace qw {

PipeServerFixture::PipeServerFixture() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qw-pipes-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  tempDir_ = pattern;
  pipeDir_ = tempDir_ + "/pipes";
}

PipeServerFixture::~PipeServerFixture() {
  WaitServed();
  servers_.clear();
  std::error_code ignored;
  std::filesystem::remove_all(tempDir_, ignored);
}

void PipeServerFixture::Serve(std::string_view os2Name, PipeMode mode, std::vector<std::string> records,
                              bool thenClose) {
  auto server = std::make_unique<PipeServer>();
  OsCode created = server->Create(os2Name, mode, pipeDir_);
  ASSERT_EQ(created, kNoError) << "cannot serve " << os2Name;
  PipeServer& serving = *server;
  servers_.push_back(std::move(server));
  threads_.emplace_back([&serving, records = std::move(records), thenClose] {
    OsCode accepted = serving.Accept(kAcceptTimeoutMs);
    EXPECT_EQ(accepted, kNoError) << "no client came";
    if (accepted != kNoError) return;
    for (const std::string& record : records) {
      OsCode written = serving.Write(record);
      EXPECT_EQ(written, kNoError);
      if (written != kNoError) break;
    }
    if (thenClose) serving.Close();
  });
}

void PipeServerFixture::WaitServed() {
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

}  // namespace qw
